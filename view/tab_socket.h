// One tab's kept-open WebSocket: the server pushes every change of the document down it (the
// mesh's change as binary, the status as text), so that each tab shows what another tab did
// without asking. The tab sends its pointer events down it too, each answered on it once its
// change has been pushed. Lives on the server's network thread.
#pragma once

#include <boost/beast/core/tcp_stream.hpp>

#include "view/connection_table.h"
#include "view/host_thread.h"
#include "view/http_message.h"
#include "view/view_routes.h"

// Answers the upgrade request (checked by routes already) on stream, then serves the tab's
// socket until it closes: registered in table meanwhile, the tab's events answered by routes on
// host.
void OpenTabSocket(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                   boost::beast::tcp_stream stream, const HttpRequest& request);
