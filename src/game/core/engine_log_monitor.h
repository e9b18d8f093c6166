// Watches the engine log file: every 0.1 s it reads the lines added since the last look
// (the first look reads from the start) and reports errors, warnings and other lines.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace kel {

class EngineLogMonitor : public eng::Node {
 public:
  EngineLogMonitor(std::string log_path, bool file_logging_enabled);

  eng::Signal<std::string> error_msg_received;
  eng::Signal<std::string> warning_msg_received;
  eng::Signal<std::string> info_msg_received;

  void _ready() override;
  void _process(double delta) override;
  // Reads what is new now (the poll does this every 0.1 s).
  void poll();
  void stop_monitoring();
  bool is_monitoring() const { return monitoring_; }

 private:
  std::string path_;
  bool enabled_;
  bool monitoring_ = false;
  std::ifstream file_;
  std::streamoff pos_ = 0;
  std::string partial_;
  double since_poll_ = 0.0;
};

}  // namespace kel
