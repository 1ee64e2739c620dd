/*
 * Holds one arrow key in a fresh virtual input layer per case and checks that a single update
 * takes its axis to exactly 1 or -1 and leaves the other at 0.
 */
#include "app/ArrowKeys.h"

#include "platform/Input.h"
#include "platform/VirtualInput.h"

#include <gtest/gtest.h>

TEST(ArrowKeys, SteerOnHorizontalAndDriveOnVertical) {
    struct Case {
        const char* key;
        float horizontal, vertical;
    };
    for (Case c : {Case{"Left", -1, 0}, Case{"Right", 1, 0}, Case{"Down", 0, -1}, Case{"Up", 0, 1}}) {
        platform::VirtualInput layer;
        BindArrowKeys(layer);
        platform::Input input;
        input.keysHeld = {c.key};
        layer.update(input, 1.0f);
        EXPECT_EQ(layer.value("Horizontal"), c.horizontal) << c.key;
        EXPECT_EQ(layer.value("Vertical"), c.vertical) << c.key;
    }
}
