#include "world/LevelDetector.h"

#include "boot/LoadingProtocol.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "world/GameManager.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// One row of the level table: a zone by its object's name.
struct ZoneRow {
    const char* zone;
    std::int32_t level;
    bool stunt;
    std::optional<bool> rateNow; // not written when empty
    const char* scene;           // a stunt zone's scene; empty for checkpoint zones
};

constexpr std::array<ZoneRow, 10> kZones = {{
    {"StuntLvl1_Activator", 1, true, std::nullopt, "StuntScene01"},
    {"StuntLvl2_Activator", 2, true, true, "StuntScene02"},
    {"CheckPointLvl3_Activator", 3, false, false, ""},
    {"StuntLvl4_Activator", 4, true, false, "StuntScene03"},
    {"CheckPointLvl5_Activator", 5, false, true, ""},
    {"StuntLvl6_Activator", 6, true, false, "StuntScene04"},
    {"CheckPointLvl7_Activator", 7, false, true, ""},
    {"StuntLvl8_Activator", 8, true, false, "StuntScene05"},
    {"CheckPointLvl9_Activator", 9, false, false, ""},
    {"StuntLvl10_Activator", 10, true, true, "StuntScene06"},
}};

const ZoneRow* rowOf(const std::string& zoneName) {
    for (const ZoneRow& row : kZones)
        if (zoneName == row.zone) return &row;
    return nullptr;
}

platform::ScreenTexture* textureWithTag(platform::Scene& scene, const std::string& tag) {
    platform::Object* object = scene.findWithTag(tag);
    return object ? object->getComponent<platform::ScreenTexture>() : nullptr;
}

void showTexture(platform::ScreenTexture* texture, bool visible) {
    if (texture) texture->setEnabled(visible);
}

bool showing(const platform::ScreenTexture* texture) {
    return texture && texture->isActiveAndEnabled();
}

} // namespace

void LevelDetector::onEnable() {
    platform::Scene& here = scene();
    mgui_playGame = textureWithTag(here, "PlayGame");
    mgui_stuntBoard = textureWithTag(here, "stuntBoard");
    mgui_levelBoard = textureWithTag(here, "levelBoard");
    GuiTextureSizer(mgui_playGame);
    GuiTextureSizer(mgui_stuntBoard);
    GuiTextureSizer(mgui_levelBoard);

    showTexture(mgui_playGame, false);
    showTexture(mgui_stuntBoard, false);
    showTexture(mgui_levelBoard, false);

    if (object().tag() == "Stunt") {
        mb_isStunt = true;
        const ZoneRow* row = rowOf(object().name());
        ms_level = row ? row->scene : "";
    } else {
        mb_isStunt = false;
    }
}

void LevelDetector::onScreenResize() {
    GuiTextureSizer(mgui_playGame);
    GuiTextureSizer(mgui_stuntBoard);
    GuiTextureSizer(mgui_levelBoard);
}

void LevelDetector::onStart() {
    mb_entered = false;
    mg_gameCar = scene().findWithTag(Tags::Player);
}

void LevelDetector::onTriggerEnter(platform::Object& other) {
    if (other.tag() != Tags::Player) return;
    mb_entered = true;
    ShowLevelSelectUI();
}

void LevelDetector::onTriggerExit(platform::Object& other) {
    if (other.tag() != Tags::Player) return;
    mb_entered = false;
    RemoveLevelSelectUI();
}

void LevelDetector::update() {
    // Every zone sees the same shared button; only the one the car is in acts on it.
    const platform::Input& input = engine().input();
    // Woken while the play area was hidden: the button could not be found then.
    if (!mgui_playGame) onEnable();
    if (!mgui_playGame) return;
    // The button's place is worked out only in the zone the car is in, while a finger or the mouse could be
    // pressing it: ten zones ask every frame.
    if (!mb_entered || !showing(mgui_playGame)) return;
    if (StaticVariables::forMobile ? input.touches.empty() : !input.mouseUp[0]) return;
    const platform::Rect button =
        input.touchTarget(mgui_playGame->screenRect(input.screenWidth, input.screenHeight));

    if (StaticVariables::forMobile) {
        for (const platform::Touch& touch : input.touches) {
            if (!button.contains(touch.position.x, touch.position.y)) continue;
            if (!showing(mgui_playGame) || !mb_entered) continue;
            if (touch.phase != platform::TouchPhase::Began) continue;
            engine().log().info("Tag level: " + object().tag());
            PressAction();
        }
    } else if (input.mouseUp[0] && button.contains(input.mousePosition.x, input.mousePosition.y) &&
               showing(mgui_playGame) && mb_entered) {
        PressAction();
    }
}

void LevelDetector::PressAction() {
    if (object().tag() != "Stunt") {
        StaticVariables::sv_levelName = object().tag();
        StaticVariables::sv_levelTypeStunt = false;
        LevelStart();
        return;
    }
    StaticVariables::sv_levelName = ms_level;
    StaticVariables::sv_levelTypeStunt = true;
    if (object().name() == "StuntLvl1_Activator") {
        LoadThroughLoadingScreen(ms_level);
    } else {
        StuntStart();
    }
    engine().log().info("The Level your entering is: " + ms_level);
}

void LevelDetector::ShowLevelSelectUI() {
    // The shared board says what this zone offers, or what opens it while it is locked.
    const ZoneRow* row = rowOf(object().name());
    const bool locked =
        row && row->level >= 2 && engine().prefs().getInt(GameSaveData::prefs_unlockedLevels) < row->level;
    platform::ScreenTexture* board = mb_isStunt ? mgui_stuntBoard : mgui_levelBoard;
    platform::ImageRef picture = locked         ? mtex_locked
                                 : mf_openBoard ? mf_openBoard(engine().prefs())
                                                : nullptr;
    if (board && picture) board->texture = std::move(picture);
    // A locked zone's board says what opens it in place of a play button that would do nothing.
    showTexture(mgui_playGame, !locked);
    showTexture(mgui_stuntBoard, mb_isStunt);
    showTexture(mgui_levelBoard, !mb_isStunt);
}

void LevelDetector::RemoveLevelSelectUI() {
    showTexture(mgui_playGame, false);
    showTexture(mgui_stuntBoard, false);
    showTexture(mgui_levelBoard, false);
}

void LevelDetector::LevelStart() {
    const ZoneRow* row = rowOf(object().name());
    if (!row || row->stunt) return;
    if (engine().prefs().getInt(GameSaveData::prefs_unlockedLevels) < row->level) return;

    if (row->rateNow) StaticVariables::sv_rateNow = *row->rateNow;
    mb_entered = false;
    GameManager* controller = GameManager::mstatic_gameManager;
    if (controller && mt_levelCarPosi) controller->mv_retryPosi = mt_levelCarPosi->position();
    if (controller) controller->LevelInfo(&object(), mg_level);
    if (mg_level) mg_level->setActive(true);
    // The run moves the car out of a zone whose trigger goes off, so no leave comes to hide the boards.
    RemoveLevelSelectUI();

    if (mg_gameCar && mt_levelCarPosi) {
        mg_gameCar->transform().setPosition(mt_levelCarPosi->position());
        if (auto* body = mg_gameCar->getComponent<platform::RigidBody>())
            body->setVelocity(platform::Vec3(0.0f));
    }
}

void LevelDetector::StuntStart() {
    const ZoneRow* row = rowOf(object().name());
    if (!row || !row->stunt || row->level < 2) return;
    if (engine().prefs().getInt(GameSaveData::prefs_unlockedLevels) < row->level) return;

    if (row->rateNow) StaticVariables::sv_rateNow = *row->rateNow;
    LoadThroughLoadingScreen(ms_level);
}

void LevelDetector::GuiTextureSizer(platform::ScreenTexture* texture) {
    if (!texture || !texture->texture) return;
    const platform::Input& screen = engine().input();
    // A screen of no width or height would squash the picture to nothing: keep what it has.
    if (screen.screenWidth <= 0 || screen.screenHeight <= 0) return;
    if (!(pageWidth > 0.0f) || !(pageHeight > 0.0f)) return;
    const float width =
        static_cast<float>(texture->texture->width) / pageWidth * static_cast<float>(screen.screenWidth);
    const float height =
        static_cast<float>(texture->texture->height) / pageHeight * static_cast<float>(screen.screenHeight);
    texture->pixelInset = platform::Rect{0, 0, width, height};
}
