#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Image.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "net/NetClass.h"
#include "net/NetworkBehaviour.h"

namespace sl {

class CharacterManagerMultiplayer;
class World;

// Runs the two-player battle around the units, one on each player object: marks the sides,
// switches on the local player's camera, holds the game until both players are there, shows both
// castles' strength, lets the host call the end, shows the result and stops the host.
class GameManagerMultiplayer : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "GameManagerMultiplayer";
    static void reflect(TypeBuilder<GameManagerMultiplayer>& t);
    static void netReflect(NetClassBuilder<GameManagerMultiplayer>& n);

    static constexpr std::uint32_t kRpcRpcEndBattle = 0x89BFD7BE;
    // The local player's object is given this name, so that the touch controls find its
    // production manager.
    static constexpr const char* kLocalObjectName = "GameManagerMultiplayer";
    static constexpr const char* kPlayer1Castle = "Player 1 castle";
    static constexpr const char* kPlayer2Castle = "Player 2 castle";

    // Shared by both battle managers of a world (and read by the touch controls).
    struct State {
        ObjectRef connectionPanel;
        bool battleEnded = false;
    };
    static constexpr auto connectionPanel = worldValue<&State::connectionPanel>;
    static constexpr auto battleEnded = worldValue<&State::battleEnded>;

    // How many battle managers the world holds: 2 while both players are connected.
    static std::size_t instanceCount(World& world);

    float fadespeed = 1;
    ObjectRef cam;
    Ref<Text> leftCastleStrengthText;
    Ref<Text> rightCastleStrengthText;
    Ref<Image> leftCastleStrengthBar;
    Ref<Image> rightCastleStrengthBar;
    float player1CastleStrengthStart = 0;
    float player2CastleStrengthStart = 0;
    float player1CastleStrength = 0;
    float player2CastleStrength = 0;
    bool fading = false;
    float alpha = 0;
    ObjectRef battleResultPanel;
    ObjectRef battleResultTitle;
    Ref<Text> battleResultDuration;
    Ref<Text> battleResultKilledEnemies;
    Ref<Text> battleResultKilledAllies;
    float battleDuration = 0;

    void GetCastleStrength();
    void endBattle(float player1Castle, float player2Castle, float duration,
                   std::int32_t player1kills, std::int32_t player2kills);
    void backToMenu();

    // The side marking of the local player's object, run when the layer makes it the local
    // player's.
    void markLocalPlayer();
    // Received on every client: ends the battle on the local player's manager.
    void RpcEndBattle(float player1Castle, float player2Castle, float duration,
                      std::int32_t player1kills, std::int32_t player2kills);

    void onStartClient() override;
    void onStartLocalPlayer() override;
    void awake() override;
    void update() override;

    CharacterManagerMultiplayer* production() const;

private:
    void tagCastle(const char* tag, const Color& flagColor);
    void showStrength(bool host);

    // The creation steps, once the layer has started the object on this device's client.
    void begin();
    bool bothSidesMarked() const;

    bool marked_ = false;
    bool clientStarted_ = false;
    bool begun_ = false;
};

}  // namespace sl
