#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(Player);

void Player::Describe(engine::Fields<Player>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("stats", &Player::stats);
}

void Player::OnCreate() {
    HitEntity::OnCreate();
    stats.Init();
}

void Player::OnStep() {
    stats.stamina.DoFixedUpdate();
}

}  // namespace game
