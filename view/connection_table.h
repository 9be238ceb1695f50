// The server's table of what is open on its port: the client connections and the tabs' sockets
// register here while they live, the server makes room through it at its bounds, changes go
// through it to every tab, and answers hold their mesh text through it. It knows them only as
// the few things it asks of them below, so that they use the table and it never uses them.
// Lives on the server's network thread.
#pragma once

#include <stddef.h>

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "view/server_limits.h"
#include "view/tab_message.h"

class ConnectionTable {
 public:
  using Clock = std::chrono::steady_clock;

  // A client connection, as the table weighs it at a bound.
  class Connection {
   public:
    virtual const std::string& client() const = 0;  // the peer's address
    virtual bool closed() const = 0;
    // Closing it could drop an answer: a request is with the host or being written.
    virtual bool answering() const = 0;
    // Since when it has waited for its current request.
    virtual Clock::time_point waiting_since() const = 0;
    virtual void Close() = 0;

   protected:
    ~Connection() = default;
  };

  // A tab's socket, as changes reach it.
  class Tab {
   public:
    virtual bool closed() const = 0;
    virtual void Push(const TabMessage& message) = 0;

   protected:
    ~Tab() = default;
  };

  explicit ConnectionTable(const ServerLimits& limits) : limits_(limits) {}
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  const ServerLimits& limits() const { return limits_; }

  // Each registers itself from its start until it is destroyed.
  void Remember(Connection* connection) { connections_.push_back(connection); }
  void Forget(Connection* connection) { connections_.remove(connection); }
  void Remember(Tab* tab) { tabs_.push_back(tab); }
  void Forget(Tab* tab) { tabs_.remove(tab); }

  // Whether a new connection from client may open. At a bound (all clients' or this one's) the
  // open connection that has waited longest for its request is closed to make room, never one
  // being answered; false when there is none to close.
  bool MakeRoomFor(const std::string& client);
  // Whether another tab's socket may open.
  bool TakesTabSocket() const;
  // To every open tab, in the order the host made them.
  void PushToTabs(const std::vector<TabMessage>& messages);

  // An answer being written holds its mesh text through these. False, holding nothing, when
  // holding one more text would cross the bound of unread answers.
  bool HoldText(const std::shared_ptr<const std::string>& text);
  void ReleaseText(const std::string* text);

 private:
  // Closes the open connection of client (of anyone when empty) that has waited longest for its
  // request. False when every one is being answered.
  bool CloseLongestWaiting(const std::string& client);

  const ServerLimits& limits_;
  std::list<Connection*> connections_;            // open or closing; each removes itself
  std::list<Tab*> tabs_;                          // likewise
  std::map<const std::string*, int> held_texts_;  // how many answers hold each
  size_t held_text_bytes_ = 0;
};
