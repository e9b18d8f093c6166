/*
 * Follows a growing text file: _ready opens it, _process adds up frame time until a poll is due,
 * and poll reads from the saved byte offset to the end and sends finished lines out through one of
 * three signals. `monitoring_` gates all of this: it turns true only after a successful open, and
 * stop_monitoring turns it false for good unless _ready runs again.
 */
#include "game/core/engine_log_monitor.h"

#include "engine/core/log.h"

namespace kel {

namespace {
constexpr double kPollSeconds = 0.1;
}

EngineLogMonitor::EngineLogMonitor(std::string log_path, bool file_logging_enabled)
    : Node("EngineLogMonitor"), path_(std::move(log_path)), enabled_(file_logging_enabled) {}

void EngineLogMonitor::_ready() {
  if (!enabled_) {
    eng::log_warning("You have to enable file logging in order to use engine log monitor!");
    return;
  }
  file_.open(path_, std::ios::binary);
  if (!file_.is_open()) {
    eng::log_warning(eng::cat("engine log monitor: cannot open ", path_));
    return;
  }
  monitoring_ = true;
}

void EngineLogMonitor::_process(double delta) {
  if (!monitoring_) return;
  since_poll_ += delta;
  // The tiny allowance absorbs rounding: six frames of 1/60 s may add up to a hair under 0.1, and
  // the poll would otherwise slip to the seventh.
  if (since_poll_ + 1e-9 < kPollSeconds) return;
  since_poll_ = 0.0;
  poll();
}

void EngineLogMonitor::poll() {
  if (!monitoring_) return;
  // seekg does nothing on a stream in a failed state, so the flags are cleared first.
  file_.clear();
  file_.seekg(pos_);
  std::string chunk((std::istreambuf_iterator<char>(file_)), std::istreambuf_iterator<char>());
  if (chunk.empty()) return;
  pos_ += static_cast<std::streamoff>(chunk.size());
  partial_ += chunk;
  // Only whole lines: a line still being written waits for its end.
  size_t start = 0;
  for (size_t nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n', start)) {
    std::string line = partial_.substr(start, nl - start);
    start = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("   ", 0) == 0) continue;
    static const std::string kErr = "USER ERROR: ", kWarn = "USER WARNING: ";
    if (line.rfind(kErr, 0) == 0) {
      error_msg_received.emit(line.substr(kErr.size()));
    } else if (line.rfind(kWarn, 0) == 0) {
      warning_msg_received.emit(line.substr(kWarn.size()));
    } else {
      info_msg_received.emit(line);
    }
    if (!monitoring_) break;  // a listener stopped us
  }
  // After reading "a\nUSER ERR", `start` is 2 and "USER ERR" stays here for the next poll to
  // complete.
  partial_.erase(0, start);
}

void EngineLogMonitor::stop_monitoring() {
  monitoring_ = false;
  if (file_.is_open()) file_.close();
}

}  // namespace kel
