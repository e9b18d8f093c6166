/*
 * Keeps scene builders by path and runs loads over them as counted steps, without starting a
 * thread. A request records a status, update() moves it on, and load_threaded_get hands over the
 * result and forgets the request. Nodes are built when instantiate() is called, not by the load.
 */
#include "engine/core/scene_registry.h"

#include "engine/core/log.h"

namespace eng {

std::unique_ptr<Node> PackedScene::instantiate() const {
  if (!builder_) return nullptr;
  return builder_();
}

void SceneRegistry::add(const std::string& path, SceneBuilder builder) {
  // Adding a path again replaces its entry; whoever holds the earlier PackedScene keeps that one.
  builders_[path] = std::make_shared<PackedScene>(path, std::move(builder));
}

std::shared_ptr<PackedScene> SceneRegistry::get(const std::string& path) const {
  auto it = builders_.find(path);
  return it == builders_.end() ? nullptr : it->second;
}

std::unique_ptr<Node> SceneRegistry::instantiate(const std::string& path) const {
  auto p = get(path);
  if (!p) {
    log_error(cat("scene not registered: ", path));
    return nullptr;
  }
  return p->instantiate();
}

std::vector<std::string> SceneRegistry::paths() const {
  std::vector<std::string> out;
  for (auto& [k, v] : builders_) out.push_back(k);
  return out;
}

SceneRegistry& scenes() {
  static SceneRegistry r;
  return r;
}

void ResourceLoader::set_failing(const std::string& path, bool failing) {
  if (failing) {
    failing_[path] = true;
  } else {
    failing_.erase(path);
  }
}

bool ResourceLoader::load_threaded_request(const std::string& path) {
  Request r;
  if (!registry_.has(path)) r.status = LoadStatus::Failed;
  // Asking again for the same path starts its count over and drops a result not yet collected.
  requests_[path] = r;
  return r.status == LoadStatus::InProgress;
}

LoadStatus ResourceLoader::load_threaded_get_status(const std::string& path, double* progress) const {
  auto it = requests_.find(path);
  if (it == requests_.end()) {
    if (progress) *progress = 0.0;
    return LoadStatus::InvalidResource;
  }
  const Request& r = it->second;
  // While in progress the value stays below 1: with frames_per_load_ at 3, two updates give 2 / 4
  // = 0.5.
  if (progress) {
    *progress = r.status == LoadStatus::Loaded ? 1.0 : static_cast<double>(r.frames_done) / (frames_per_load_ + 1);
  }
  return r.status;
}

std::shared_ptr<PackedScene> ResourceLoader::load_threaded_get(const std::string& path) {
  auto it = requests_.find(path);
  if (it == requests_.end()) return nullptr;
  std::shared_ptr<PackedScene> out = it->second.status == LoadStatus::Loaded ? it->second.result : nullptr;
  // The request goes whatever its status, so a call before Loaded returns null and ends that load;
  // poll the status first.
  requests_.erase(it);
  return out;
}

void ResourceLoader::update() {
  for (auto& [path, r] : requests_) {
    if (r.status != LoadStatus::InProgress) continue;
    // With frames_per_load_ at 3, the third update settles the request. The failing mark is looked
    // up only then, so one set or cleared midway still counts.
    if (++r.frames_done < frames_per_load_) continue;
    if (failing_.count(path)) {
      r.status = LoadStatus::Failed;
      continue;
    }
    r.result = registry_.get(path);
    r.status = r.result ? LoadStatus::Loaded : LoadStatus::Failed;
  }
}

ResourceLoader& resource_loader() {
  // scenes() is constructed before the loader is, so at exit the registry is destroyed after it.
  static ResourceLoader l(scenes());
  return l;
}

}  // namespace eng
