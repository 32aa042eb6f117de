#include "engine_test_support.h"

using testing_support::EngineTest;

TEST_F(EngineTest, StartsOnAMinimalScene) {
    auto& e = startWith(R"({"objects": [{"name": "Root"}]})");
    frames(3);
    ASSERT_NE(e.scene(), nullptr);
    EXPECT_NE(e.scene()->find("Root"), nullptr);
}
