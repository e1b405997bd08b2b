/*
 * Shows the picture on awake by putting its name into the renderer's material.
 */
#include "presentation/SetEnemyHouseGameImage.h"

#include "engine/World.h"
#include "model/GameModel.h"

namespace sl {

void SetEnemyHouseGameImage::awake() {
    // With no picture named, the sign keeps its own material.
    if (GameModel::EnemyHouseSprite.empty())
        return;
    MeshRenderer* renderer = _spriteRenderer.get();
    if (!renderer) {
        world().log().error("SetEnemyHouseGameImage on \"" + gameObject().name() +
                            "\": _spriteRenderer is not set");
        return;
    }
    // Changes only the name, so the material's other settings carry over.
    Material material = renderer->material();
    material.name = GameModel::EnemyHouseSprite;
    renderer->setMaterial(material);
}

}  // namespace sl
