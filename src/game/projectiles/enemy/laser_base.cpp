/*
 * Lengthens the ray a step each physics frame while it meets nothing, and takes the line that
 * _draw paints from the ray's end or its collision point.
 */
#include "game/projectiles/enemy/laser_base.h"

#include "engine/physics/collision_object_2d.h"
#include "engine/physics/ray_cast_2d.h"
#include "engine/render/canvas.h"

namespace kel {

LaserBase::LaserBase() : eng::Node2D("LaserBase") {
  ray_ = make_child<eng::RayCast2D>("RayCast2D");
  ray_->set_target_position({0, 0});
  end_ = make_child<eng::Node2D>("End");
  end_->hide();
}

void LaserBase::_physics_process(double) {
  eng::Vec2 end;
  // The ray keeps its length while blocked, so once the way is clear the beam grows on from that
  // length.
  if (ray_->is_colliding()) {
    end = to_local(ray_->get_collision_point());
    end_->set_position(end - eng::Vec2{kEndInset, 0});
    end_->show();
  } else {
    end_->hide();
    ray_->set_target_position(ray_->target_position() + eng::Vec2{kGrowth, 0});
    end = ray_->target_position();
  }
  // Dropping y keeps the line on the beam's own axis.
  line_end_ = {end.x, 0};
}

void LaserBase::_draw(eng::Canvas& c) {
  c.draw_line({0, 0}, line_end_, color, width);
  if (end_->visible()) c.draw_circle(end_->position(), width, eng::colors::white);
}

}  // namespace kel
