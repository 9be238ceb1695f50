/*
 * Counts what is open against the limits, closes a waiting connection when one is reached, passes
 * messages to tabs and adds up the mesh text that answers hold. Each HoldText that returned true
 * needs one ReleaseText, made while the text still exists.
 */
#include "view/connection_table.h"

#include <algorithm>

bool ConnectionTable::MakeRoomFor(const std::string& client) {
  int open = 0, from_client = 0;
  for (const Connection* connection : connections_) {
    if (connection->closed()) continue;
    ++open;
    if (connection->client() == client) ++from_client;
  }
  // The client's own bound comes first, so a client that has reached it gives up one of its own
  // connections, not another client's.
  if (from_client >= limits_.max_connections_per_client) return CloseLongestWaiting(client);
  return open < limits_.max_connections || CloseLongestWaiting(std::string());
}

bool ConnectionTable::CloseLongestWaiting(const std::string& client) {
  Connection* longest = nullptr;
  for (Connection* connection : connections_) {
    if (connection->closed() || connection->answering()) continue;
    if (!client.empty() && connection->client() != client) continue;
    if (longest == nullptr || connection->waiting_since() < longest->waiting_since()) {
      longest = connection;
    }
  }
  if (longest != nullptr) longest->Close();
  return longest != nullptr;
}

bool ConnectionTable::TakesTabSocket() const {
  const auto open =
      std::count_if(tabs_.begin(), tabs_.end(), [](const Tab* tab) { return !tab->closed(); });
  return open < limits_.max_tab_sockets;
}

void ConnectionTable::PushToTabs(const std::vector<TabMessage>& messages) {
  // A push can drop a tab, which leaves the list when its last handler is done, not here.
  for (Tab* tab : tabs_) {
    for (const TabMessage& message : messages) tab->Push(message);
  }
}

bool ConnectionTable::HoldText(const std::shared_ptr<const std::string>& text) {
  auto held = held_texts_.find(text.get());
  if (held != held_texts_.end()) {
    ++held->second;
    return true;
  }
  // With nothing held, a text of any size passes; otherwise one larger than the bound could never
  // be sent. At a bound of 100, a first text of 150 is held and a second one waits for its
  // release.
  if (!held_texts_.empty() && held_text_bytes_ + text->size() > limits_.max_unread_answer_bytes) {
    return false;
  }
  held_texts_.emplace(text.get(), 1);
  held_text_bytes_ += text->size();
  return true;
}

void ConnectionTable::ReleaseText(const std::string* text) {
  auto held = held_texts_.find(text);
  // The count drops inside this test, so only the last holder's release goes on to free the bytes.
  if (held == held_texts_.end() || --held->second > 0) return;
  held_text_bytes_ -= text->size();
  held_texts_.erase(held);
}
