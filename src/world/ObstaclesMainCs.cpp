/*
 * Copies each tagged obstacle's pose and look onto a new child object placed on a second layer. It
 * all happens once in onStart, so obstacles created later get no duplicate, and later changes to
 * an obstacle's colour or texture are not carried over.
 */
#include "world/ObstaclesMainCs.h"

#include "platform/Layers.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "state/ObjectNames.h"

void ObstaclesMainCs::onStart() {
    obstacles = scene().findAllWithTag(Tags::Obstacle);
    eyeCamLayer = platform::layerNumber("EyeCamLayer");
    for (platform::Object* obstacle : obstacles) {
        platform::Object& duplicate = scene().createObject("DuplicatedObstacle");
        const platform::Transform& from = obstacle->transform();
        duplicate.transform().setPosition(from.position());
        duplicate.transform().setRotation(from.rotation());
        duplicate.transform().setLocalScale(from.localScale());
        // As a child the duplicate follows its obstacle when that moves.
        duplicate.setParent(obstacle, true);

        auto& renderer = duplicate.addComponent<platform::Renderer>();
        // An obstacle without a renderer still gets a duplicate, whose renderer keeps its default
        // values.
        if (const auto* original = obstacle->getComponent<platform::Renderer>()) {
            renderer.mesh = original->mesh;
            // Every camera draws every layer here, so the duplicate looks like its obstacle where both show.
            renderer.color = original->color;
            renderer.texture = original->texture;
            renderer.textureOffset = original->textureOffset;
            renderer.textureScale = original->textureScale;
            renderer.unlit = original->unlit;
        }
        duplicate.setLayer(eyeCamLayer);
        duplicate.setTag("DuplicatedObstacle");
    }
}
