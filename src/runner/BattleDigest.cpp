/*
 * Folds the gold, the level time and each Character's state into one 64-bit hash, field by field.
 * The order of the calls is part of the result, so adding, dropping or swapping a field changes
 * the digest of the same battle.
 */
#include "runner/BattleDigest.h"

#include <bit>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "units/Character.h"

namespace sl {

namespace {

// FNV-1a, 64 bits: cheap, and every byte moves the whole digest.
class Fnv {
public:
    std::uint64_t value = 0xcbf29ce484222325ull;

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    void text(std::string_view s) {
        // The length goes in first, so "ab" then "c" does not feed the same bytes as "a" then
        // "bc".
        number(s.size());
        bytes(s.data(), s.size());
    }
    void number(std::uint64_t v) { bytes(&v, sizeof v); }
    // Takes the bit pattern, so 0.0 and -0.0 hash differently though they compare equal.
    void real(float v) { number(std::bit_cast<std::uint32_t>(v)); }
    void real(double v) { number(std::bit_cast<std::uint64_t>(v)); }
};

}  // namespace

std::uint64_t BattleDigest::of(World& world) {
    World::Scope scope(world);  // the battle model is this world's
    Fnv h;
    h.number(static_cast<std::uint64_t>(static_cast<std::int64_t>(GameModel::Gold())));
    h.real(world.time().timeSinceLevelLoad);
    for (const Character* unit : world.findObjectsOfType<Character>()) {
        const GameObject& object = unit->gameObject();
        h.text(object.name());
        h.text(object.tag());
        const Vec3 p = object.transform().position();
        h.real(p.x);
        h.real(p.y);
        h.real(p.z);
        h.real(unit->lives);
        const GameObject* target = unit->currentTarget.get();
        // Without a target an empty name is hashed, which still feeds its length of 0.
        h.text(target != nullptr ? std::string_view(target->name()) : std::string_view());
    }
    return h.value;
}

}  // namespace sl
