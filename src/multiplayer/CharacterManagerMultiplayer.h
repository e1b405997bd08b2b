#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/Rect.h"
#include "engine/Task.h"
#include "engine/TemplateRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "model/TwoPlayerTroop.h"
#include "multiplayer/PlayerAccount.h"
#include "net/NetClass.h"
#include "net/NetworkBehaviour.h"

namespace sl {

class CharacterMultiplayer;
struct RaycastHit;

// A player's economy and deployment in the two-player battle, on the player object: fills the
// gold bar, offers one button per unit kind, deploys where the player taps, charges and drops
// the bomb, draws the selection box and keeps the kill counters and the kill list. The host
// creates its units itself; a client asks the server, which checks the request against its own
// account of that player before it acts.
class CharacterManagerMultiplayer : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "CharacterManagerMultiplayer";
    static void reflect(TypeBuilder<CharacterManagerMultiplayer>& t);
    static void netReflect(NetClassBuilder<CharacterManagerMultiplayer>& n);

    static constexpr std::uint32_t kCmdCmdSpawnUnit = 0xA546AAA9;
    static constexpr std::uint32_t kRpcRpcAddTags = 0xF92BC14E;
    static constexpr std::uint32_t kCmdCmdEnemyUnitKilled = 0x93460C53;
    static constexpr std::uint32_t kRpcRpcEnemyUnitKilled = 0x483D01BD;
    static constexpr std::uint32_t kCmdCmdSpawnExplosion = 0x24325110;

    static constexpr const char* kPlayer1Unit = "Player 1 unit";
    static constexpr const char* kPlayer2Unit = "Player 2 unit";
    static constexpr const char* kPlayer1Castle = "Player 1 castle";
    static constexpr const char* kPlayer2Castle = "Player 2 castle";
    static inline const Color kHostColor{1, 0, 0, 1};
    static inline const Color kClientColor{0, 0, 1, 1};
    static constexpr float kGoldWarningSeconds = 2.0f;
    static constexpr float kDeployWarningSeconds = 1.0f;

    // Shared by every production manager of a world (and read by the units).
    struct State {
        ObjectRef target;
        bool selectionMode = false;
    };
    static constexpr auto target = worldValue<&State::target>;
    static constexpr auto selectionMode = worldValue<&State::selectionMode>;

    // Design-time.
    std::string rectangleStyle;
    TemplateRef newUnitEffect;
    std::string cursorTexture;
    std::string cursorTexture1;
    bool highlightSelectedButton = false;
    Color buttonHighlight{1, 1, 0, 1};
    TemplateRef button;
    float bombLoadingSpeed = 0.1f;
    float BombRange = 20;
    TemplateRef bombExplosion;
    TemplateRef killLabel;
    bool ownHalfOnly = true;
    float maxGold = 100;
    float addGoldTime = 1;
    std::int32_t addGold = 1;
    std::vector<troop> troops;
    float gold = 0;

    // Run time.
    Vec2 mouseDownPos{0, 0};
    Vec2 mouseLastPos{0, 0};
    bool visible = false;
    bool isDown = false;
    std::vector<Ref<CharacterMultiplayer>> allies;
    std::int32_t selectedUnit = 0;
    ObjectRef goldWarning;
    ObjectRef characterList;
    ObjectRef selectButton;
    Ref<Image> goldBar;
    Ref<Text> goldText;
    ObjectRef bombLoadingBar;
    ObjectRef bombButton;
    ObjectRef bombRange;
    ObjectRef deployWarning1;
    ObjectRef deployWarning2;
    ObjectRef killList;
    float bombProgress = 0;
    bool isPlacingBomb = false;
    bool host = false;
    std::int32_t player1kills = 0;
    std::int32_t player2kills = 0;

    void AddGold();
    void selectUnit(std::int32_t unit);
    void selectCharacters();
    void placeBomb();
    void enemyUnitKilled(const std::string& tag, const std::string& unitType);
    void enemyKilled(const std::string& unitType);
    Task GoldWarning();
    Task deployWrongSideWarning(std::int32_t half);

    // The handlers of the mode's messages, run where the message arrives.
    void CmdSpawnUnit(Vec3 position, int unit);
    void CmdEnemyUnitKilled(std::string tag, std::string unitType);
    void CmdSpawnExplosion(Vec3 position);
    void RpcAddTags(GameObject* newTroop, std::string tag, std::string attackTag,
                    std::string attackCastleTag, Color color);
    void RpcEnemyUnitKilled(std::string tag, std::string unitType);

    // The server's own account of the player of this object (a client's), by the rules the
    // client applies to itself.
    const PlayerAccount& serverAccount() const { return serverAccount_; }

    // The selection box in screen pixels (left, top from the top edge, width, height); what the
    // user-interface pass draws while `visible`, and what it selects allies in.
    Rect selectionRect() const;

    void onStartClient() override;
    void update() override;

private:
    void begin();
    void buildButtons();
    void tapWorld(const RaycastHit& hit);
    void bombStep(const RaycastHit* hit, bool pressed);
    void selectionBox(bool pressed);
    bool bothPlayersHere() const;
    bool overUi() const;
    GameObject* spawnUnit(const troop& row, Vec3 position, bool ofHost);
    GameObject* spawnEffect(const TemplateRef& effect, Vec3 position);
    void dropBomb(Vec3 position, const char* victims);
    void refreshHud();
    void serverStep(float dt);

    PlayerAccount serverAccount_;
    bool serverAccountOpen_ = false;
    bool clientStarted_ = false;
    bool begun_ = false;
};

}  // namespace sl
