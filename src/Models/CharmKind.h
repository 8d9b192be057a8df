/*
 * Gives each built-in charm a fixed number and a fixed text name, and declares lookups that turn a
 * charm into a menu name, an icon symbol, or membership in the set of hooked kinds. The enum and
 * the name array are parallel lists: a case's number is the position of its string, and nothing
 * else ties the two together. A change to one therefore needs the matching change to the other.
 * Both can grow only at the end, since an insertion would renumber every later case and pair it
 * with another string.
 */
#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace tovrel {

// The built-in charms. The case numbers index the catalogue tables and the raw values are
// stored identities in every settings document: neither may ever change or be reordered.
enum class CharmKind : std::uint8_t {
    // 0–4: basic shapes and objects
    circle,  // 0
    // Values are implicit and count up from circle at 0, so the trailing numbers are plain
    // comments the compiler does not check. A case inserted here would make this one 2 and star 3,
    // while their comments still said 1 and 2. Zero is circle, so a value-initialised CharmKind
    // reads as circle and not as an unset kind.
    camera,  // 1
    star,    // 2
    heart,   // 3
    diamond, // 4
    // 5–16: talismans and lucky charms
    nazar,         // 5
    hamsa,         // 6
    nimbuMirchi,   // 7
    ghanta,        // 8
    drishtiBommai, // 9
    panchangJie,   // 10
    daruma,        // 11
    manekiNeko,    // 12
    horseshoe,     // 13
    scarab,        // 14
    himmeli,       // 15
    dreamCatcher,  // 16
    // 17–27: Web Weavers (17–22) and Night Owls (23–27)
    gardenSpider,  // 17
    dewyWeb,       // 18
    dewdropLocket, // 19
    jumpingSpider, // 20
    silkCocoon,    // 21
    silkDangler,   // 22
    barnOwl,       // 23
    owlet,         // 24
    moonOwl,       // 25
    owlLantern,    // 26
    snowyOwl,      // 27
    // 28–32: devotional objects (Spirituality)
    vel,           // 28
    // To find a case in the names array, take the row whose trailing number is the nearest
    // multiple of five at or below the value. Here 29 lies in the row marked 25, which holds 25 to
    // 29, so its string is the fifth one there, after "vel".
    vinayagarCoin, // 29
    omSymbol,      // 30
    karuppuStatue, // 31
    templeBell,    // 32
    // 33–69: Botanical, Football Legends, Music Legends, Garden Bugs, Trail, Arcade
    wildRose,        // 33
    sunflower,       // 34
    lavenderSprig,   // 35
    ginkgoLeaf,      // 36
    daisy,           // 37
    monsteraLeaf,    // 38
    cherryBlossom,   // 39
    goldenBall,      // 40
    championsCup,    // 41
    goldenBoot,      // 42
    captainsArmband, // 43
    refereeWhistle,  // 44
    electricGuitar,  // 45
    vinylRecord,     // 46
    stageMicrophone, // 47
    snareDrum,       // 48
    pianoKeys,       // 49
    saxophone,       // 50
    ladybird,        // 51
    bumblebee,       // 52
    butterfly,       // 53
    gardenSnail,     // 54
    dragonfly,       // 55
    caterpillar,     // 56
    compass,         // 57
    trailLantern,    // 58
    tent,            // 59
    pineCone,        // 60
    hikingBoot,      // 61
    mountainBadge,   // 62
    campfire,        // 63
    pixelGhost,      // 64
    pixelKnight,     // 65
    joystick,        // 66
    arcadeToken,     // 67
    pixelHeart,      // 68
    pixelSlime,      // 69
    // 70–81: further Web Weavers (70–74), Arcade (75–76) and Football Legends (77–81)
    spiderDuo,       // 70
    // Web Weavers covers 17–22 and 70–74, so a collection need not be one unbroken run of values.
    // A test such as kind <= silkDangler would miss this case; membership needs a list of kinds,
    // not a pair of bounds.
    peacockSpider,   // 71
    webMoon,         // 72
    crabSpider,      // 73
    webHeart,        // 74
    gamePad,         // 75
    pixelStar,       // 76
    goalkeeperGlove, // 77
    theStriker,      // 78
    numberTenShirt,  // 79
    bicycleKick,     // 80
    cornerFlag,      // 81
    // 82–93: religious symbols and figures (Spirituality)
    rudraksha,       // 82
    // Spirituality likewise sits in two runs, 28–32 and 82–93. Sorting by value puts 33–81 between
    // them, so numeric order does not group charms by collection.
    shivaLingam,     // 83
    buddha,          // 84
    hanuman,         // 85
    kaaba,           // 86
    greenDome,       // 87
    crescentAndStar, // 88
    allahPendant,    // 89
    cross,           // 90
    dove,            // 91
    prayingAngel,    // 92
    sacredHeart,     // 93
    // 94–160: members of collections 9 to 16
    fox,              // 94
    hedgehog,         // 95
    rabbit,           // 96
    fawn,             // 97
    badger,           // 98
    acorn,            // 99
    toadstool,        // 100
    squirrel,         // 101
    crown,            // 102
    skeletonKey,      // 103
    ruby,             // 104
    goldCoin,         // 105
    treasureChest,    // 106
    emeraldRing,      // 107
    pearl,            // 108
    treasureMap,      // 109
    ringedPlanet,     // 110
    rocket,           // 111
    crescentMoon,     // 112
    shootingStar,     // 113
    comet,            // 114
    littleAstronaut,  // 115
    flyingSaucer,     // 116
    sun,              // 117
    spiralGalaxy,     // 118
    croissant,        // 119
    cupcake,          // 120
    pretzel,          // 121
    macaron,          // 122
    cinnamonRoll,     // 123
    sourdoughLoaf,    // 124
    glazedDoughnut,   // 125
    teacup,           // 126
    seaTurtle,        // 127
    octopus,          // 128
    reefFish,         // 129
    whale,            // 130
    seahorse,         // 131
    starfish,         // 132
    scallopShell,     // 133
    anchor,           // 134
    bat,              // 135
    jackOLantern,     // 136
    raven,            // 137
    blackCat,         // 138
    potionBottle,     // 139
    crystalBall,      // 140
    ghostLantern,     // 141
    littleGhost,      // 142
    cassetteTape,     // 143
    floppyDisk,       // 144
    rotaryPhone,      // 145
    pocketRadio,      // 146
    instantCamera,    // 147
    crtTelevision,    // 148
    pocketCalculator, // 149
    headphones,       // 150
    snowflake,        // 151
    snowman,          // 152
    mitten,           // 153
    icicle,           // 154
    penguin,          // 155
    polarBear,        // 156
    bobbleHat,        // 157
    sled,             // 158
    frostStar,        // 159
    // The last case, so the names array holds 160 + 1 = 161 strings. A new kind goes after it as
    // 161 and needs the array size raised to 162. The one-byte type can hold up to 255, so a cast
    // from a number such as 200 compiles and gives a value with no case and no string; compare the
    // number with 160 before casting or indexing.
    hotCocoa,         // 160
};

// Position n holds the string for case n. More than 161 strings fail to compile, but fewer do not:
// the remaining places at the end become empty views. Two swapped strings also compile, and each
// charm would then carry the other's name, which changes what stored text refers to. CharmKind is
// a scoped enum, so it needs an explicit cast to serve as an index.
template <> struct EnumTraits<CharmKind> {
    // clang-format off
    static constexpr std::array<std::string_view, 161> names{
        "circle", "camera", "star", "heart", "diamond", // 0
        "nazar", "hamsa", "nimbuMirchi", "ghanta", "drishtiBommai", // 5
        "panchangJie", "daruma", "manekiNeko", "horseshoe", "scarab", // 10
        "himmeli", "dreamCatcher", "gardenSpider", "dewyWeb", "dewdropLocket", // 15
        "jumpingSpider", "silkCocoon", "silkDangler", "barnOwl", "owlet", // 20
        "moonOwl", "owlLantern", "snowyOwl", "vel", "vinayagarCoin", // 25
        "omSymbol", "karuppuStatue", "templeBell", "wildRose", "sunflower", // 30
        "lavenderSprig", "ginkgoLeaf", "daisy", "monsteraLeaf", "cherryBlossom", // 35
        "goldenBall", "championsCup", "goldenBoot", "captainsArmband", "refereeWhistle", // 40
        "electricGuitar", "vinylRecord", "stageMicrophone", "snareDrum", "pianoKeys", // 45
        "saxophone", "ladybird", "bumblebee", "butterfly", "gardenSnail", // 50
        "dragonfly", "caterpillar", "compass", "trailLantern", "tent", // 55
        "pineCone", "hikingBoot", "mountainBadge", "campfire", "pixelGhost", // 60
        "pixelKnight", "joystick", "arcadeToken", "pixelHeart", "pixelSlime", // 65
        "spiderDuo", "peacockSpider", "webMoon", "crabSpider", "webHeart", // 70
        "gamePad", "pixelStar", "goalkeeperGlove", "theStriker", "numberTenShirt", // 75
        "bicycleKick", "cornerFlag", "rudraksha", "shivaLingam", "buddha", // 80
        "hanuman", "kaaba", "greenDome", "crescentAndStar", "allahPendant", // 85
        "cross", "dove", "prayingAngel", "sacredHeart", "fox", // 90
        "hedgehog", "rabbit", "fawn", "badger", "acorn", // 95
        "toadstool", "squirrel", "crown", "skeletonKey", "ruby", // 100
        "goldCoin", "treasureChest", "emeraldRing", "pearl", "treasureMap", // 105
        "ringedPlanet", "rocket", "crescentMoon", "shootingStar", "comet", // 110
        "littleAstronaut", "flyingSaucer", "sun", "spiralGalaxy", "croissant", // 115
        "cupcake", "pretzel", "macaron", "cinnamonRoll", "sourdoughLoaf", // 120
        "glazedDoughnut", "teacup", "seaTurtle", "octopus", "reefFish", // 125
        "whale", "seahorse", "starfish", "scallopShell", "anchor", // 130
        "bat", "jackOLantern", "raven", "blackCat", "potionBottle", // 135
        "crystalBall", "ghostLantern", "littleGhost", "cassetteTape", "floppyDisk", // 140
        "rotaryPhone", "pocketRadio", "instantCamera", "crtTelevision", "pocketCalculator", // 145
        "headphones", "snowflake", "snowman", "mitten", "icicle", // 150
        "penguin", "polarBear", "bobbleHat", "sled", "frostStar", // 155
        "hotCocoa", // 160
    };
    // clang-format on
};

// The name shown beside the charm in menus and lists (1 to 24 characters, title case).
std::string_view displayName(CharmKind kind);

// The system symbol the menu shows as the charm's icon ("star.fill" style).
std::string_view symbolName(CharmKind kind);

// The kinds whose artwork hangs from a hook or ring at its top.
const std::unordered_set<CharmKind>& hookedKinds();

} // namespace tovrel
