#include "game/app/game_assembly.h"

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/io/http_client.h"
#include "engine/io/project_settings.h"
#include "engine/ecs/entity_registry.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_systems.h"
#include "game/core/check_point.h"
#include "game/core/game_config.h"
#include "game/core/gd.h"
#include "game/handlers/handler_families.h"
#include "game/player/skin_service.h"
#include "game/run/reward_util.h"
#include "game/services/data_service.h"
#include "game/core/tap_ad_service.h"
#include "game/services/bi.h"
#include "game/services/run_record_service.h"
#include "game/ui/loading.h"
#include "game/ui/tips.h"

namespace kel {

Game::~Game() {
  frame.reset();
  services.reset();
}

std::unique_ptr<Services> assemble_services(const Platform& platform) {
  auto s = std::make_unique<Services>(platform);
  // The process-wide handler registry: every family, once (a second assembly in the same
  // process registers the same functions again, which changes nothing).
  register_builtin_handlers(buff_handlers());

  s->gd().set_overlay_builders(OverlayBuilders{
      [] { return std::unique_ptr<eng::Node>(std::make_unique<TipsContainer>()); },
      [] { return std::unique_ptr<eng::Node>(std::make_unique<Loading>()); },
  });

  // Start order: the check point (it reads its file), the run data and the skin service,
  // then the run frame (which leans on both) and the combat systems in the registry.
  Services* raw = s.get();
  auto made_check_point = std::make_unique<CheckPoint>();
  CheckPoint* cp = made_check_point.get();
  cp->set_progress(&s->progressive_saver());
  s->own(std::move(made_check_point), [cp] { cp->start(); });
  CheckPointPort* cp_link = &s->own(link_check_point(*cp));
  DataService& data = s->own(std::make_unique<DataService>(), [raw] { raw->data_service().start(); });
  s->set_data_service(data);
  SkinService& skin = s->own(std::make_unique<SkinService>());
  s->set_skin_service(skin);
  // Analytics: only with a configured endpoint does a real HTTP client exist.
  const std::string endpoint =
      platform.settings ? platform.settings->get<std::string>(kAnalyticsEndpointSetting, "") : std::string();
  Bi& bi = s->own(std::make_unique<Bi>(
      endpoint, endpoint.empty() ? nullptr : std::unique_ptr<eng::HttpClient>(std::make_unique<eng::CurlHttpClient>())));
  s->set_bi(bi);
  // The store glue's pings go through the analytics while they exist.
  s->tap_ad().login_ping = [raw] {
    if (Bi* b = raw->bi_if_any()) b->send_login();
  };
  s->tap_ad().ad_ping = [raw](bool is_over) {
    if (Bi* b = raw->bi_if_any()) b->send_ad(is_over);
  };
  RunRecordService* record = &s->own(std::make_unique<RunRecordService>(&bi));
  RewardRules* bounties = &s->own(std::make_unique<RewardRules>());
  ChallengeService& challenge = s->own(std::make_unique<ChallengeService>(), [raw, cp_link, record, bounties] {
    raw->challenge().set_run_data(&raw->data_service());
    raw->challenge().set_check_point(cp_link);
    raw->challenge().set_run_record(record);
    raw->challenge().set_bounties(bounties);
    raw->challenge().start();
    register_combat_systems(raw->entities());
  });
  s->set_challenge(challenge);
  return s;
}

std::unique_ptr<eng::FramePipeline> assemble_frame(const Platform& platform, Services& services) {
  auto frame = std::make_unique<eng::FramePipeline>(*platform.loop);
  eng::PhysicsWorld& physics = eng::PhysicsWorld::of(*platform.tree);
  eng::NavigationWorld& navigation = eng::NavigationWorld::of(*platform.tree);
  eng::EntityRegistry& entities = services.entities();
  using Phase = eng::FramePipeline::Phase;
  // The agents' safe velocities come first: their owners move on them, so the physics
  // world then takes the positions the step really starts from.
  frame->add("navigation: safe velocities", Phase::before_physics, [&navigation](double d) { navigation.step(d); });
  frame->add("physics: take positions", Phase::before_physics, [&physics](double d) { physics.begin_step(d); });
  frame->add("physics: overlaps and hits", Phase::after_physics, [&physics](double d) { physics.step(d); });
  frame->add("combat systems", Phase::after_physics, [&entities](double d) { entities.run_systems(d); });
  frame->add("entities: drop removed", Phase::after_process, [&entities](double) { entities.collect(); });
  if (Bi* bi = services.bi_if_any()) frame->add("analytics: completions", Phase::after_process, [bi](double) { bi->poll(); });
  return frame;
}

Game assemble_game(const Platform& platform) {
  Game g;
  g.services = assemble_services(platform);
  if (platform.loop && platform.tree) g.frame = assemble_frame(platform, *g.services);
  return g;
}

}  // namespace kel
