// What the view server answers: the security checks every request passes first, then the page's
// files and the API the page drives the session through. Runs on the host thread, like the
// session it drives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "view/http_message.h"
#include "view/server_secret.h"
#include "view/tab_message.h"
#include "view/view_session.h"

// Fields on every answer, refusals included: nothing is cached, sniffed or framed elsewhere.
extern const std::vector<std::pair<std::string, std::string>> kAnswerFields;

class ViewRoutes {
 public:
  // hosts: the Host values the server answers to (ServedHosts); secret: what every API request
  // carries.
  ViewRoutes(ViewSession& session, std::vector<std::string> hosts, ApiSecret secret);

  HttpAnswer Answer(const HttpRequest& request);
  // Work left over from the last answer, done once it is on its way.
  void AfterAnswer();
  // What every tab is pushed since the last call: the mesh's change (binary) when the mesh
  // changed, then the status (text); nothing when nothing they show changed.
  std::vector<TabMessage> TakeChange();

  // A pointer event a tab sent down its socket, checked as POST /api/event checks it; `client`
  // is the tab the socket was opened for. The answer's text carries the event's "seq".
  std::string SocketEvent(const std::string& client, const std::string& text);

  // The tab an upgrade to its socket was asked for (checked by then to be no longer than a tab id).
  static std::string TabOf(const HttpRequest& upgrade);

  // The API's requests, "METHOD PATH" each.
  static std::vector<std::string> ApiRequests();

 private:
  struct Route;
  static const Route kRoutes[];

  HttpAnswer Page(const HttpRequest& request);
  HttpAnswer State(const HttpRequest& request);
  HttpAnswer Mesh(const HttpRequest& request);
  HttpAnswer Obj(const HttpRequest& request);
  HttpAnswer Vertex(const HttpRequest& request);
  HttpAnswer Event(const HttpRequest& request);
  PageAnswer Pointer(PagePointer& event);
  HttpAnswer Leave(const HttpRequest& request);
  HttpAnswer Camera(const HttpRequest& request);
  HttpAnswer Undo(const HttpRequest& request);
  HttpAnswer Redo(const HttpRequest& request);
  HttpAnswer Save(const HttpRequest& request);
  HttpAnswer Weld(const HttpRequest& request);
  HttpAnswer Objects(const HttpRequest& request);
  HttpAnswer Socket(const HttpRequest& request);
  HttpAnswer Command(const HttpRequest& request,
                     PageAnswer (ViewSession::*operation)(const std::string& client));

  ViewSession& session_;
  std::vector<std::string> hosts_;
  ApiSecret secret_;
  std::array<int64_t, 4> pushed_{-1, -1, -1, -1};  // the change mark the tabs were last pushed
};
