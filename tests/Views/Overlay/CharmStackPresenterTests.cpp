#include "Views/Overlay/CharmStackPresenter.h"

#include "OverlayTestCharms.h"

#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::testCharm;

namespace {

const CharmRef kStar = testCharm(CharmID::builtIn(CharmKind::star), {2.6, 0.126, 0.9, std::nullopt});
const CharmRef kHeart = testCharm(CharmID::builtIn(CharmKind::heart), {4.0, 0.2, 0.8, std::nullopt});

} // namespace

TEST(CharmStackPresenterTests, AReplacedCharmFadesAndGrowsInOverTheTransition) {
    CharmStackPresenter presenter({kStar}, {1});
    EXPECT_FALSE(presenter.advance(0.1)); // nothing runs after construction
    const std::vector<CharmRef> arrived = presenter.apply({kHeart}, {1}, false);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]->id(), kHeart->id());

    EXPECT_TRUE(presenter.advance(0.14)); // halfway: eased 0.5
    const std::vector<CharmLayer> layers = presenter.layers()[0];
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].charm->id(), kStar->id());
    EXPECT_NEAR(layers[0].opacity, 0.5, 1e-9);
    EXPECT_NEAR(layers[0].scale, 0.94, 1e-9);
    EXPECT_NEAR(layers[1].opacity, 0.5, 1e-9);
    EXPECT_NEAR(layers[1].scale, 0.96, 1e-9);
    EXPECT_NEAR(presenter.metrics()[0].mass, 3.3, 1e-9);

    EXPECT_TRUE(presenter.advance(0.28)); // settles in this call
    EXPECT_EQ(presenter.layers()[0].size(), 1u);
    EXPECT_EQ(presenter.metrics()[0], kHeart->metrics());
    EXPECT_FALSE(presenter.advance(0.01));
}

TEST(CharmStackPresenterTests, SkippingTheAnimationSettlesAtOnce) {
    CharmStackPresenter presenter({kStar}, {1});
    presenter.apply({kHeart}, {1}, true);
    const std::vector<CharmLayer> layers = presenter.layers()[0];
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].opacity, 1);
    EXPECT_EQ(layers[0].scale, 1);
    EXPECT_FALSE(presenter.advance(0.1));
}

TEST(CharmStackPresenterTests, SizesAndCountsOfTheStack) {
    CharmStackPresenter presenter({kStar}, {1});
    // Growing the stack replaces every slot settled and reports all as arrived.
    EXPECT_EQ(presenter.apply({kHeart, kStar}, {1, 1}, false).size(), 2u);
    EXPECT_FALSE(presenter.advance(0.1));
    // Re-applying the same charms and sizes changes nothing.
    EXPECT_TRUE(presenter.apply({kHeart, kStar}, {1, 1}, false).empty());
    EXPECT_FALSE(presenter.advance(0.1));
    // A size change arrives nothing and blends the metrics: size 1.5 → mass 3.9, ratio 0.189.
    EXPECT_TRUE(presenter.apply({kHeart, kStar}, {1, 1.5}, false).empty());
    EXPECT_EQ(presenter.sourceSizes(), (std::vector<double>{1, 1.5}));
    EXPECT_TRUE(presenter.advance(0.28));
    EXPECT_NEAR(presenter.metrics()[1].mass, 3.9, 1e-9);
    EXPECT_NEAR(presenter.metrics()[1].radiusRatio, 0.189, 1e-9);
    EXPECT_EQ(presenter.metrics()[1].knotInset, 0.9);
    // A short size list counts as 1 for the rest; an empty stack changes nothing.
    presenter.apply({kHeart, kStar}, {1}, true);
    EXPECT_EQ(presenter.sourceSizes(), (std::vector<double>{1, 1}));
    EXPECT_TRUE(presenter.apply({}, {}, false).empty());
    EXPECT_EQ(presenter.charms().size(), 2u);
}
