/*
 * Checks how a stored identity becomes a drawable charm when no store of user-made charms is at
 * hand. Each text is parsed into an identity and then resolved: built-in kinds give the
 * catalogue's shared object, a custom one gives a plain circle.
 */
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/SVGCharm.h"
#include "Services/CharmResolver.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(CharmResolverTests, ResolvesIdentities) {
    struct Case {
        const char* stored;
        CharmID resolvedID;
        bool fromCatalogue;
    };
    const Case cases[] = {
        {"gardenSpider", CharmID::builtIn(CharmKind::gardenSpider), true},
        {"circle", CharmID::builtIn(CharmKind::circle), true},
        {"hotCocoa", CharmID::builtIn(CharmKind::hotCocoa), true},
        {"spiderDuo", CharmID::builtIn(CharmKind::spiderDuo), true},
        // No store of user-made charms yet: any custom charm stands in as the plain circle.
        {"custom:0F8FAD5B-D9CB-469F-A165-70867728950E", CharmID::builtIn(CharmKind::circle), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto id = CharmID::fromStorageValue(c.stored);
        ASSERT_TRUE(id);
        const CharmRef charm = resolveCharm(*id);
        ASSERT_TRUE(charm);
        EXPECT_EQ(charm->id(), c.resolvedID);
        if (c.fromCatalogue) {
            EXPECT_EQ(charm, BuiltInCharms::charm(*id->kind())) << "the shared catalogue charm";
            EXPECT_TRUE(dynamic_cast<const SVGCharm*>(charm.get()));
        } else {
            // The id cannot tell the two circles apart: "circle" resolves to the catalogue's
            // SVGCharm and a custom identity to a CircleCharm, both with the circle's id. Hence
            // the check on the type.
            EXPECT_TRUE(dynamic_cast<const CircleCharm*>(charm.get()));
            EXPECT_EQ(charm->sound(), CharmSound::glass);
            EXPECT_EQ(charm->metrics(), CharmMetrics::standard());
        }
    }
}
