// What the hub needs of its two overlays, which the interface module provides: the toast
// list and the loading overlay. The game's assembly hands the hub their builders before it
// enters the tree; the hub puts them into its pop-up layer.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Node;
}

namespace kel {

class ToastList {
 public:
  virtual ~ToastList() = default;
  virtual void show_tips(const std::string& text, double duration, const std::string& icon) = 0;
};

class LoadingOverlay {
 public:
  virtual ~LoadingOverlay() = default;
  // 0 to 1, written by the hub while a scene loads.
  virtual void set_progress(double progress) = 0;
  virtual bool shown() const = 0;
  virtual void fade_in() = 0;
  virtual void fade_out() = 0;
};

struct OverlayBuilders {
  // Each makes a node that is also a ToastList or a LoadingOverlay.
  std::function<std::unique_ptr<eng::Node>()> toasts;
  std::function<std::unique_ptr<eng::Node>()> loading;
};

}  // namespace kel
