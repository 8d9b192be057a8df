/*
 * Looks up the fixed texts of a built-in charm kind and supplies one fixed set of kinds. Both text
 * functions turn the kind into its case number and use that as an index into a single compile-time
 * table, so the row order has to match the enum's case order. The set is listed as plain case
 * numbers and becomes a hash set on the first call of hookedKinds. None of this data changes once
 * built, so the functions hand out views and a reference instead of copies.
 */
#include "Models/CharmKind.h"

namespace tovrel {
namespace {

// The fields are views of string literals, which last for the whole run, so returning one
// allocates nothing and leaves nothing to free. Rows are filled by position and both fields have
// the same type, so the compiler would accept them swapped: the display name has to come first.
struct KindTexts {
    // Text for people to read, which may differ from the enumerator: case 0 is circle but reads
    // "Bead". Some names hold letters outside ASCII, so size() counts bytes rather than
    // characters. "Nazar boncuğu" has 13 characters and takes 14 bytes in UTF-8.
    std::string_view displayName;
    // Does not identify a kind, because rows share symbols: "ant.fill" belongs to both 14 and 17,
    // and "circle.fill" to 0, 89 and 108. A kind therefore cannot be recovered from its symbol.
    std::string_view symbolName;
};

// A row's position is its key; the number in the trailing comment is only for the reader and
// nothing checks it. The length comes from the enum, so one row too many fails to compile, while
// one too few compiles and leaves the last kind with two empty texts. A new case and its row must
// therefore be added together at the same position. A row put in ahead of 16 alone would make
// gardenSpider, 17, show as "Dream Catcher".
constexpr std::array<KindTexts, caseCount<CharmKind>()> kindTexts{{
    {"Bead", "circle.fill"},                          // 0 circle
    {"Camera", "camera.fill"},                        // 1 camera
    {"Star", "star.fill"},                            // 2 star
    {"Heart", "heart.fill"},                          // 3 heart
    {"Diamond", "diamond.fill"},                      // 4 diamond
    {"Nazar boncuğu", "eye.fill"},                    // 5 nazar
    {"Hamsa", "hand.raised.fill"},                    // 6 hamsa
    {"Nimbu-mirchi", "leaf.fill"},                    // 7 nimbuMirchi
    {"Ghanta", "bell.fill"},                          // 8 ghanta
    {"Drishti bommai", "theatermasks.fill"},          // 9 drishtiBommai
    {"Pánchángjié", "seal.fill"},                     // 10 panchangJie
    {"Daruma", "face.smiling.fill"},                  // 11 daruma
    {"Maneki-neko", "cat.fill"},                      // 12 manekiNeko
    {"Horseshoe", "u.circle.fill"},                   // 13 horseshoe
    {"Scarab", "ant.fill"},                           // 14 scarab
    {"Himmeli", "pyramid.fill"},                      // 15 himmeli
    {"Dream Catcher", "circle.hexagongrid.fill"},     // 16 dreamCatcher
    {"Garden Spider", "ant.fill"},                    // 17 gardenSpider
    {"Dewy Web", "circle.hexagongrid.fill"},          // 18 dewyWeb
    {"Dewdrop Locket", "drop.fill"},                  // 19 dewdropLocket
    {"Jumping Spider", "eyes"},                       // 20 jumpingSpider
    {"Silk Cocoon", "capsule.fill"},                  // 21 silkCocoon
    {"Silk Dangler", "arrow.down.to.line"},           // 22 silkDangler
    {"Barn Owl", "bird.fill"},                        // 23 barnOwl
    {"Owlet", "bird"},                                // 24 owlet
    {"Moon Owl", "moon.stars.fill"},                  // 25 moonOwl
    {"Owl Lantern", "lightbulb.fill"},                // 26 owlLantern
    {"Snowy Owl", "bird.fill"},                       // 27 snowyOwl
    {"Vel", "location.north.fill"},                   // 28 vel
    {"Vinayagar Coin", "centsign.circle.fill"},       // 29 vinayagarCoin
    {"OM Symbol", "circle.hexagonpath.fill"},         // 30 omSymbol
    {"Karuppu Statue", "figure.stand"},               // 31 karuppuStatue
    {"Temple Bell", "bell.circle.fill"},              // 32 templeBell
    {"Wild Rose", "camera.macro"},                    // 33 wildRose
    {"Sunflower", "sun.max.fill"},                    // 34 sunflower
    {"Lavender Sprig", "leaf.fill"},                  // 35 lavenderSprig
    {"Ginkgo Leaf", "leaf.fill"},                     // 36 ginkgoLeaf
    {"Daisy", "camera.macro"},                        // 37 daisy
    {"Monstera Leaf", "leaf.fill"},                   // 38 monsteraLeaf
    {"Cherry Blossom", "sparkle"},                    // 39 cherryBlossom
    {"Golden Ball", "soccerball"},                    // 40 goldenBall
    {"Champions Cup", "trophy.fill"},                 // 41 championsCup
    {"Golden Boot", "shoe.fill"},                     // 42 goldenBoot
    {"Captain's Armband", "c.circle.fill"},           // 43 captainsArmband
    {"Referee's Whistle", "speaker.wave.2"},          // 44 refereeWhistle
    {"Electric Guitar", "guitars.fill"},              // 45 electricGuitar
    {"Vinyl Record", "record.circle.fill"},           // 46 vinylRecord
    {"Stage Microphone", "music.mic"},                // 47 stageMicrophone
    {"Snare Drum", "cylinder.fill"},                  // 48 snareDrum
    {"Piano Keys", "pianokeys"},                      // 49 pianoKeys
    {"Saxophone", "music.note"},                      // 50 saxophone
    {"Ladybird", "ladybug.fill"},                     // 51 ladybird
    {"Bumblebee", "hexagon.fill"},                    // 52 bumblebee
    {"Butterfly", "sparkles"},                        // 53 butterfly
    {"Garden Snail", "fossil.shell.fill"},            // 54 gardenSnail
    {"Dragonfly", "wind"},                            // 55 dragonfly
    {"Caterpillar", "ellipsis"},                      // 56 caterpillar
    {"Compass", "safari.fill"},                       // 57 compass
    {"Trail Lantern", "flashlight.on.fill"},          // 58 trailLantern
    {"Tent", "tent.fill"},                            // 59 tent
    {"Pine Cone", "tree.fill"},                       // 60 pineCone
    {"Hiking Boot", "shoe.fill"},                     // 61 hikingBoot
    {"Mountain Badge", "mountain.2.fill"},            // 62 mountainBadge
    {"Campfire", "flame.fill"},                       // 63 campfire
    {"Pixel Ghost", "gamecontroller.fill"},           // 64 pixelGhost
    {"Pixel Knight", "shield.fill"},                  // 65 pixelKnight
    {"Joystick", "arcade.stick"},                     // 66 joystick
    {"Arcade Token", "centsign.circle.fill"},         // 67 arcadeToken
    {"Pixel Heart", "heart.fill"},                    // 68 pixelHeart
    {"Pixel Slime", "drop.fill"},                     // 69 pixelSlime
    {"Spider Duo", "ant.circle.fill"},                // 70 spiderDuo
    {"Peacock Spider", "sparkles"},                   // 71 peacockSpider
    {"Web Moon", "moon.fill"},                        // 72 webMoon
    {"Crab Spider", "camera.macro"},                  // 73 crabSpider
    {"Web Heart", "heart.fill"},                      // 74 webHeart
    {"Game Pad", "gamecontroller.fill"},              // 75 gamePad
    {"Pixel Star", "star.fill"},                      // 76 pixelStar
    {"Goalkeeper Glove", "hand.raised.fill"},         // 77 goalkeeperGlove
    {"The Striker", "figure.soccer"},                 // 78 theStriker
    {"Number Ten Shirt", "tshirt.fill"},              // 79 numberTenShirt
    {"Bicycle Kick", "figure.soccer"},                // 80 bicycleKick
    {"Corner Flag", "flag.fill"},                     // 81 cornerFlag
    {"Rudraksha", "circle.dotted"},                   // 82 rudraksha
    {"Shiva Lingam", "drop.fill"},                    // 83 shivaLingam
    {"Buddha", "leaf.fill"},                          // 84 buddha
    {"Hanuman", "wind"},                              // 85 hanuman
    {"Kaaba", "cube.fill"},                           // 86 kaaba
    {"Green Dome", "building.columns.fill"},          // 87 greenDome
    {"Crescent and Star", "moon.stars.fill"},         // 88 crescentAndStar
    {"Allah Pendant", "circle.fill"},                 // 89 allahPendant
    {"Cross", "cross.fill"},                          // 90 cross
    {"Dove of Peace", "bird.fill"},                   // 91 dove
    {"Praying Angel", "hands.sparkles.fill"},         // 92 prayingAngel
    {"Sacred Heart", "heart.fill"},                   // 93 sacredHeart
    {"Fox", "pawprint.fill"},                         // 94 fox
    {"Hedgehog", "pawprint.fill"},                    // 95 hedgehog
    {"Rabbit", "hare.fill"},                          // 96 rabbit
    {"Fawn", "pawprint.fill"},                        // 97 fawn
    {"Badger", "pawprint.fill"},                      // 98 badger
    {"Acorn", "leaf.fill"},                           // 99 acorn
    {"Toadstool", "umbrella"},                        // 100 toadstool
    {"Squirrel", "tree.fill"},                        // 101 squirrel
    {"Crown", "crown.fill"},                          // 102 crown
    {"Skeleton Key", "key.fill"},                     // 103 skeletonKey
    {"Ruby", "diamond.fill"},                         // 104 ruby
    {"Gold Coin", "dollarsign.circle.fill"},          // 105 goldCoin
    {"Treasure Chest", "shippingbox.fill"},           // 106 treasureChest
    {"Emerald Ring", "circle.circle.fill"},           // 107 emeraldRing
    {"Pearl", "circle.fill"},                         // 108 pearl
    {"Treasure Map", "map.fill"},                     // 109 treasureMap
    {"Ringed Planet", "globe"},                       // 110 ringedPlanet
    {"Rocket", "paperplane"},                         // 111 rocket
    {"Crescent Moon", "moon.fill"},                   // 112 crescentMoon
    {"Shooting Star", "sparkles"},                    // 113 shootingStar
    {"Comet", "sparkles"},                            // 114 comet
    {"Little Astronaut", "figure.wave"},              // 115 littleAstronaut
    {"Flying Saucer", "oval.fill"},                   // 116 flyingSaucer
    {"Sun", "sun.max.fill"},                          // 117 sun
    {"Spiral Galaxy", "hurricane"},                   // 118 spiralGalaxy
    {"Croissant", "fork.knife"},                      // 119 croissant
    {"Cupcake", "birthday.cake.fill"},                // 120 cupcake
    {"Pretzel", "infinity"},                          // 121 pretzel
    {"Macaron", "capsule.fill"},                      // 122 macaron
    {"Cinnamon Roll", "hurricane"},                   // 123 cinnamonRoll
    {"Sourdough Loaf", "oval.fill"},                  // 124 sourdoughLoaf
    {"Glazed Doughnut", "circle.circle.fill"},        // 125 glazedDoughnut
    {"Teacup", "cup.and.saucer.fill"},                // 126 teacup
    {"Sea Turtle", "tortoise.fill"},                  // 127 seaTurtle
    {"Octopus", "water.waves"},                       // 128 octopus
    {"Reef Fish", "fish.fill"},                       // 129 reefFish
    {"Whale", "fish.fill"},                           // 130 whale
    {"Seahorse", "water.waves"},                      // 131 seahorse
    {"Starfish", "star.fill"},                        // 132 starfish
    {"Scallop Shell", "fossil.shell.fill"},           // 133 scallopShell
    {"Anchor", "sailboat.fill"},                      // 134 anchor
    {"Bat", "moon.haze.fill"},                        // 135 bat
    {"Jack-o'-Lantern", "face.smiling.inverse"},      // 136 jackOLantern
    {"Raven", "bird.fill"},                           // 137 raven
    {"Black Cat", "cat.fill"},                        // 138 blackCat
    {"Potion Bottle", "flask.fill"},                  // 139 potionBottle
    {"Crystal Ball", "sparkles"},                     // 140 crystalBall
    {"Ghost Lantern", "lightbulb.fill"},              // 141 ghostLantern
    {"Little Ghost", "cloud"},                        // 142 littleGhost
    {"Cassette Tape", "recordingtape"},               // 143 cassetteTape
    {"Floppy Disk", "externaldrive.fill"},            // 144 floppyDisk
    {"Rotary Phone", "phone.fill"},                   // 145 rotaryPhone
    {"Pocket Radio", "radio.fill"},                   // 146 pocketRadio
    {"Instant Camera", "camera.fill"},                // 147 instantCamera
    {"CRT Television", "tv.fill"},                    // 148 crtTelevision
    {"Pocket Calculator", "plus.forwardslash.minus"}, // 149 pocketCalculator
    {"Headphones", "headphones"},                     // 150 headphones
    {"Snowflake", "snowflake"},                       // 151 snowflake
    {"Snowman", "cloud.snow"},                        // 152 snowman
    {"Mitten", "hand.raised.fill"},                   // 153 mitten
    {"Icicle", "drop.fill"},                          // 154 icicle
    {"Penguin", "bird.fill"},                         // 155 penguin
    {"Polar Bear", "pawprint.fill"},                  // 156 polarBear
    {"Bobble Hat", "triangle.fill"},                  // 157 bobbleHat
    {"Sled", "figure.skiing.downhill"},               // 158 sled
    {"Frost Star", "snowflake"},                      // 159 frostStar
    {"Hot Cocoa", "mug.fill"},                        // 160 hotCocoa
}};

// Case numbers of the kinds that hookedKinds returns, each listed once and in ascending order for
// easy reading; the set built from them depends on neither. The length 45 is written by hand and
// must grow with the list, or an extra number will not compile. If the length is larger than the
// list, the spare entries become 0, which is already a member, so the set stays the same.
// Renumbering the enum would silently change which kinds are meant. As examples, 125 and 126 are
// in the list while 119 to 124 are not.
constexpr std::array<std::uint8_t, 45> hookedCaseNumbers{
    0,  1,  2,  3,  4,  8,  10, 11,  13,  14,  15,  16,  18,  19,  21,  23,  25,  26,  28,  29,  30,  31, 32,
    40, 41, 42, 43, 44, 82, 89, 125, 126, 133, 134, 139, 140, 141, 143, 144, 145, 146, 147, 148, 149, 150};

} // namespace

std::string_view displayName(CharmKind kind) {
    // The index is not checked against the table's length, so the kind must be a real case. A
    // CharmKind cast from an arbitrary number, such as 200, would read past the last row. Code
    // that reads kinds from text avoids this by going through fromRawValue, which gives no kind
    // for an unknown name.
    return kindTexts[caseNumber(kind)].displayName;
}

std::string_view symbolName(CharmKind kind) {
    // Uses the same row as displayName, so a kind's two texts cannot drift apart when rows are
    // moved; the same need for a real case applies. For kind 17 this gives "ant.fill".
    return kindTexts[caseNumber(kind)].symbolName;
}

// Returns a reference to one shared set, so repeated calls cost no copying and callers can test
// membership directly with contains or count. The order in which the set is walked is unspecified;
// code that needs a steady order has to sort the kinds itself.
const std::unordered_set<CharmKind>& hookedKinds() {
    // Built once, on first use; a function-local static is safe against concurrent first use.
    static const std::unordered_set<CharmKind> kinds = [] {
        // The array above is a compile-time constant, but an unordered_set allocates memory, so it
        // has to be filled at run time. Doing that in a lambda lets the finished set be const.
        std::unordered_set<CharmKind> set;
        // Each number is cast straight to a kind without a range check, so the list may hold only
        // numbers of existing cases. A number listed twice would simply be ignored by the insert,
        // leaving a set smaller than the array.
        for (std::uint8_t number : hookedCaseNumbers)
            set.insert(static_cast<CharmKind>(number));
        return set;
    }();
    return kinds;
}

} // namespace tovrel
