// Scenes are code: a path such as "rooms/mobile/dreamscape" is registered with a builder
// that makes the node tree. The background loader turns a request into a scene over a few
// frames, reporting progress, and fails for a path nobody registered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace eng {

using SceneBuilder = std::function<std::unique_ptr<Node>()>;

// A loaded scene: instancing it runs its builder.
class PackedScene {
 public:
  PackedScene(std::string path, SceneBuilder builder) : path_(std::move(path)), builder_(std::move(builder)) {}
  const std::string& path() const { return path_; }
  // Null when the builder makes nothing.
  std::unique_ptr<Node> instantiate() const;

 private:
  std::string path_;
  SceneBuilder builder_;
};

class SceneRegistry {
 public:
  void add(const std::string& path, SceneBuilder builder);
  bool has(const std::string& path) const { return builders_.count(path) > 0; }
  std::shared_ptr<PackedScene> get(const std::string& path) const;
  std::unique_ptr<Node> instantiate(const std::string& path) const;
  std::vector<std::string> paths() const;
  void remove(const std::string& path) { builders_.erase(path); }

 private:
  std::map<std::string, std::shared_ptr<PackedScene>> builders_;
};

SceneRegistry& scenes();

enum class LoadStatus { InvalidResource, InProgress, Failed, Loaded };

// Background loading, polled from the main loop. Requests advance once per frame
// (update()), whether or not the game is paused, like a loader thread would.
class ResourceLoader {
 public:
  explicit ResourceLoader(SceneRegistry& registry) : registry_(registry) {}

  // Frames a load takes (at least 1).
  void set_frames_per_load(int frames) { frames_per_load_ = frames < 1 ? 1 : frames; }
  // A registered path that should fail to load (tests of the failure path).
  void set_failing(const std::string& path, bool failing);

  bool load_threaded_request(const std::string& path);
  LoadStatus load_threaded_get_status(const std::string& path, double* progress = nullptr) const;
  // The loaded scene, once; the request is forgotten.
  std::shared_ptr<PackedScene> load_threaded_get(const std::string& path);
  // Loads in the foreground.
  std::shared_ptr<PackedScene> load(const std::string& path) const { return registry_.get(path); }

  void update();
  // Forgets every request and failure setting (between tests).
  void reset() {
    requests_.clear();
    failing_.clear();
    frames_per_load_ = 3;
  }
  int pending() const { return static_cast<int>(requests_.size()); }

 private:
  struct Request {
    int frames_done = 0;
    LoadStatus status = LoadStatus::InProgress;
    std::shared_ptr<PackedScene> result;
  };
  SceneRegistry& registry_;
  std::map<std::string, Request> requests_;
  std::map<std::string, bool> failing_;
  int frames_per_load_ = 3;
};

ResourceLoader& resource_loader();

}  // namespace eng
