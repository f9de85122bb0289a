// Operational signals to a metrics service: events (JSON posted to "http://<host>/events") and
// counters (StatsD "name:1|c" over UDP). Whoever wants the signals owns the clients and hands
// TMetricas (two non-owning pointers) to the parts that report; the agent creates neither, so
// nothing is sent.
#pragma once

#include <string>

class TMetricsClient {
 public:
  std::string Host;
  std::string Port;    // UDP port of the counter service
  std::string Prefix;  // before counter names, and the first tag of events
  bool Enabled = false;
  bool Silent = false;  // a connection failure leaves no LastError
  std::string LastError;

  //! Posts {"what","data","tags"}; true when the service took it (HTTP 200) or when disabled.
  //! The first connection failure disables the client, so a dead service costs one time-out.
  bool PostEvent(const std::string& what, const std::string& data, const std::string& tag);
  //! Sends "[Prefix.]name:1|c" and then a single line feed, as two datagrams; reads no answer.
  void Increment(const std::string& name);

  //! The event document as posted.
  std::string EventDocument(const std::string& what, const std::string& data, const std::string& tag) const;
  //! The counter line as sent.
  std::string CounterLine(const std::string& name) const;
};

// Where a part sends its signals: the event client and the counter client, not owned; a null one
// receives nothing.
struct TMetricas {
  TMetricsClient* Eventos = nullptr;
  TMetricsClient* Contadores = nullptr;
};
