// The built-in catalogue's rows: nine groups, each built once, in catalogue order. One line
// per charm: kind, artwork file, mass, radius ratio, palette (primary, secondary, deep,
// light), sound, bead count (the body run equals it), drawn cord, hangs by its own cord.
#include "Models/Charms/CollectionCharmCatalogRows.h"

namespace tovrel::CollectionCharmCatalog::rows {
namespace {

// Shortens the palettes below by fixing alpha at 1, so no row can carry a translucent colour.
// Components are fractions and not bytes: the values used here run from 0, as in the green of
// ruby's deep colour, to 1, as in the white highlights. A value such as 255 would compile just as
// well, since nothing here checks the range.
constexpr CharmColor rgb(double red, double green, double blue) {
    return CharmColor(red, green, blue, 1);
}

// Makes one table row and lets the common case stay short: a charm with no beads and no cord of
// its own stops after the sound. The defaults can only be left off from the right, so a row that
// needs the last flag must spell out the two before it, as spiderDuo does with 0, false, true. The
// file name becomes a std::string and must not be null. Mass comes before radius ratio; both are
// doubles, so swapped numbers compile without complaint.
Entry row(CharmKind kind, const char* file, double mass, double radiusRatio, CharmPalette palette,
          CharmSound sound, std::int64_t beads = 0, bool cordDrawn = false, bool hangsByOwnCord = false) {
    // Fills Entry by position, so adding or moving a field there means changing this line too. The
    // bead argument is passed twice, once as beadCount and once as bodyRun, which is what keeps
    // the two equal for each row. For manekiNeko the argument 4 gives beadCount 4 and bodyRun 4;
    // for a row that omits it both are 0. A charm whose body run had to differ from its bead count
    // could not be written with this helper as it stands.
    return Entry{kind, file, mass, radiusRatio, palette, sound, beads, beads, cordDrawn, hangsByOwnCord};
}

} // namespace

// Rows 0 to 11 of the catalogue, with artwork at the top of the artwork folder and so no folder in
// the names. The literals must match the files letter for letter, accents included, as in
// "Pánchángjié.svg". Six rows have beads: manekiNeko 4, hamsa 2, and nazar, ghanta, drishtiBommai
// and scarab 1 each. Daruma at 0.255 and panchangJie at 0.22 have the two largest radius ratios in
// the whole table; the other rows stay below 0.18, so anything laid out by charm size must allow
// for these two.
const std::vector<Entry>& group1() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::nazar, "Nazar boncuğu.svg", 2.75, 0.145, {rgb(0.1, 0.22, 0.68), rgb(0.06, 0.12, 0.42), rgb(0.03, 0.06, 0.25), rgb(0.42, 0.58, 0.95)}, CharmSound::glass, 1),
        row(CharmKind::hamsa, "Hamsa.svg", 3.05, 0.158, {rgb(0.15, 0.24, 0.6), rgb(0.09, 0.14, 0.42), rgb(0.05, 0.08, 0.26), rgb(0.5, 0.62, 0.95)}, CharmSound::metal, 2),
        row(CharmKind::nimbuMirchi, "Nimbu-mirchi.svg", 2.85, 0.152, {rgb(0.98, 0.84, 0.18), rgb(0.85, 0.62, 0.08), rgb(0.55, 0.38, 0.03), rgb(1, 0.96, 0.62)}, CharmSound::soft),
        row(CharmKind::ghanta, "Ghanta.svg", 4.05, 0.15, {rgb(0.76, 0.45, 0.22), rgb(0.55, 0.3, 0.13), rgb(0.32, 0.17, 0.07), rgb(0.98, 0.78, 0.55)}, CharmSound::bell, 1),
        row(CharmKind::drishtiBommai, "Drishti bommai.svg", 3.25, 0.164, {rgb(0.86, 0.14, 0.12), rgb(0.62, 0.08, 0.08), rgb(0.36, 0.04, 0.05), rgb(1, 0.55, 0.45)}, CharmSound::wood, 1),
        row(CharmKind::panchangJie, "Pánchángjié.svg", 2.45, 0.22, {rgb(0.88, 0.14, 0.18), rgb(0.62, 0.08, 0.1), rgb(0.36, 0.04, 0.06), rgb(1, 0.62, 0.6)}, CharmSound::soft),
        row(CharmKind::daruma, "Daruma.svg", 3.65, 0.255, {rgb(0.88, 0.12, 0.12), rgb(0.62, 0.06, 0.06), rgb(0.38, 0.03, 0.03), rgb(1, 0.5, 0.4)}, CharmSound::wood),
        row(CharmKind::manekiNeko, "Maneki-neko.svg", 3.45, 0.167, {rgb(0.97, 0.95, 0.9), rgb(0.82, 0.78, 0.7), rgb(0.55, 0.5, 0.42), rgb(1, 1, 1)}, CharmSound::wood, 4),
        row(CharmKind::horseshoe, "Horseshoe.svg", 3.85, 0.151, {rgb(0.58, 0.6, 0.64), rgb(0.38, 0.4, 0.44), rgb(0.2, 0.21, 0.24), rgb(0.88, 0.9, 0.93)}, CharmSound::metal),
        row(CharmKind::scarab, "Scarab.svg", 3.15, 0.146, {rgb(0.2, 0.74, 0.76), rgb(0.1, 0.5, 0.55), rgb(0.05, 0.3, 0.34), rgb(0.7, 0.95, 0.94)}, CharmSound::glass, 1),
        row(CharmKind::himmeli, "Himmeli.svg", 2.35, 0.169, {rgb(0.82, 0.64, 0.26), rgb(0.6, 0.44, 0.14), rgb(0.36, 0.26, 0.07), rgb(0.99, 0.9, 0.6)}, CharmSound::soft),
        row(CharmKind::dreamCatcher, "Dream Catcher.svg", 2.52, 0.1686, {rgb(0.62, 0.49, 0.32), rgb(0.38, 0.3, 0.2), rgb(0.07, 0.03, 0.01), rgb(0.84, 0.75, 0.63)}, CharmSound::wood),
    };
    // clang-format on
    return group;
}

// Rows 12 to 34, from the folders Web Weavers, Night Owls, Temple Treasures and Botanical. The
// five Temple Treasures rows each have one bead and are the last rows in the catalogue with any;
// from group3 on the count is 0. The silkDangler row is the only one in the table with cordDrawn
// set. It passes 0, true, false, which gives beadCount 0, bodyRun 0, cordDrawn true and
// hangsByOwnCord false. The closing false equals the default and could be left off, but the 0 is
// needed to reach the flag after it.
const std::vector<Entry>& group2() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::gardenSpider, "Web Weavers/Garden Spider.svg", 3.2, 0.158, {rgb(0.93, 0.65, 0.24), rgb(0.71, 0.38, 0.11), rgb(0.23, 0.14, 0.07), rgb(1, 0.96, 0.86)}, CharmSound::soft),
        row(CharmKind::dewyWeb, "Web Weavers/Dewy Web.svg", 2.65, 0.1612, {rgb(0.76, 0.8, 0.85), rgb(0.33, 0.44, 0.55), rgb(0.17, 0.24, 0.32), rgb(0.95, 0.97, 0.98)}, CharmSound::soft),
        row(CharmKind::dewdropLocket, "Web Weavers/Dewdrop Locket.svg", 3.45, 0.152, {rgb(0.75, 0.89, 0.96), rgb(0.44, 0.66, 0.8), rgb(0.23, 0.14, 0.08), rgb(0.96, 0.98, 1)}, CharmSound::glass),
        row(CharmKind::jumpingSpider, "Web Weavers/Jumping Spider.svg", 3.05, 0.156, {rgb(0.48, 0.32, 0.21), rgb(0.29, 0.18, 0.11), rgb(0.11, 0.07, 0.04), rgb(0.95, 0.84, 0.66)}, CharmSound::soft),
        row(CharmKind::silkCocoon, "Web Weavers/Silk Cocoon.svg", 2.8, 0.149, {rgb(0.93, 0.91, 0.88), rgb(0.73, 0.7, 0.66), rgb(0.23, 0.14, 0.08), rgb(1, 1, 0.98)}, CharmSound::soft),
        row(CharmKind::silkDangler, "Web Weavers/Silk Dangler.svg", 3.01, 0.1528, {rgb(0.77, 0.48, 0.23), rgb(0.49, 0.27, 0.13), rgb(0.23, 0.14, 0.07), rgb(0.98, 0.89, 0.75)}, CharmSound::soft, 0, true, false),
        row(CharmKind::barnOwl, "Night Owls/Barn Owl.svg", 3.62, 0.1625, {rgb(0.91, 0.7, 0.4), rgb(0.69, 0.48, 0.24), rgb(0.11, 0.13, 0.26), rgb(1, 0.97, 0.92)}, CharmSound::soft),
        row(CharmKind::owlet, "Night Owls/Owlet.svg", 3.1, 0.1505, {rgb(0.54, 0.6, 0.82), rgb(0.35, 0.41, 0.63), rgb(0.11, 0.13, 0.26), rgb(0.87, 0.9, 0.98)}, CharmSound::soft),
        row(CharmKind::moonOwl, "Night Owls/Moon Owl.svg", 3.91, 0.164, {rgb(0.96, 0.82, 0.44), rgb(0.34, 0.4, 0.62), rgb(0.15, 0.2, 0.37), rgb(1, 0.96, 0.78)}, CharmSound::soft),
        row(CharmKind::owlLantern, "Night Owls/Owl Lantern.svg", 3.74, 0.1598, {rgb(1, 0.78, 0.35), rgb(0.33, 0.4, 0.61), rgb(0.16, 0.14, 0.27), rgb(1, 0.96, 0.77)}, CharmSound::soft),
        row(CharmKind::snowyOwl, "Night Owls/Snowy Owl.svg", 3.38, 0.1615, {rgb(0.93, 0.95, 0.97), rgb(0.77, 0.81, 0.88), rgb(0.23, 0.26, 0.38), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::vel, "Temple Treasures/Vel.svg", 3.11, 0.162, {rgb(0.949, 0.788, 0.29), rgb(0.851, 0.635, 0.173), rgb(0.431, 0.29, 0.031), rgb(1, 0.953, 0.761)}, CharmSound::metal, 1),
        row(CharmKind::vinayagarCoin, "Temple Treasures/Vinayagar Coin.svg", 3.16, 0.1468, {rgb(0.878, 0.667, 0.18), rgb(0.706, 0.502, 0.102), rgb(0.478, 0.322, 0.039), rgb(0.988, 0.878, 0.541)}, CharmSound::metal, 1),
        row(CharmKind::omSymbol, "Temple Treasures/OM Symbol.svg", 2.97, 0.163, {rgb(0.949, 0.776, 0.298), rgb(0.753, 0.541, 0.102), rgb(0.431, 0.29, 0.031), rgb(1, 0.965, 0.816)}, CharmSound::metal, 1),
        row(CharmKind::karuppuStatue, "Temple Treasures/Karuppu Statue.svg", 3.61, 0.1635, {rgb(0.91, 0.71, 0.188), rgb(0.722, 0.196, 0.165), rgb(0.165, 0.133, 0.133), rgb(0.98, 0.969, 0.941)}, CharmSound::wood, 1),
        row(CharmKind::templeBell, "Temple Treasures/Temple Bell.svg", 3.41, 0.1645, {rgb(0.851, 0.643, 0.2), rgb(0.604, 0.416, 0.078), rgb(0.369, 0.247, 0.031), rgb(1, 0.906, 0.627)}, CharmSound::bell, 1),
        row(CharmKind::wildRose, "Botanical/Wild Rose.svg", 2.72, 0.1545, {rgb(0.98, 0.76, 0.84), rgb(0.9, 0.42, 0.6), rgb(0.18, 0.24, 0.16), rgb(1, 0.96, 0.97)}, CharmSound::soft),
        row(CharmKind::sunflower, "Botanical/Sunflower.svg", 3.28, 0.1635, {rgb(1, 0.82, 0.3), rgb(0.95, 0.66, 0.1), rgb(0.24, 0.14, 0.06), rgb(1, 0.95, 0.69)}, CharmSound::soft),
        row(CharmKind::lavenderSprig, "Botanical/Lavender Sprig.svg", 2.68, 0.1482, {rgb(0.72, 0.6, 0.9), rgb(0.49, 0.34, 0.76), rgb(0.29, 0.18, 0.48), rgb(0.91, 0.85, 0.98)}, CharmSound::soft),
        row(CharmKind::ginkgoLeaf, "Botanical/Ginkgo Leaf.svg", 2.76, 0.153, {rgb(0.97, 0.82, 0.31), rgb(0.89, 0.6, 0.09), rgb(0.54, 0.35, 0.06), rgb(1, 0.95, 0.72)}, CharmSound::soft),
        row(CharmKind::daisy, "Botanical/Daisy.svg", 2.7, 0.155, {rgb(0.93, 0.94, 0.97), rgb(0.98, 0.8, 0.16), rgb(0.5, 0.53, 0.63), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::monsteraLeaf, "Botanical/Monstera Leaf.svg", 3.15, 0.16, {rgb(0.37, 0.7, 0.42), rgb(0.18, 0.54, 0.28), rgb(0.07, 0.24, 0.13), rgb(0.66, 0.85, 0.54)}, CharmSound::soft),
        row(CharmKind::cherryBlossom, "Botanical/Cherry Blossom.svg", 2.84, 0.1575, {rgb(0.99, 0.83, 0.88), rgb(0.96, 0.56, 0.69), rgb(0.42, 0.29, 0.23), rgb(1, 0.95, 0.97)}, CharmSound::soft),
    };
    // clang-format on
    return group;
}

// Rows 35 to 45, the first Football Legends rows and all of Music Legends. A folder is not the
// same as a group: five more Football Legends charms stand in group5, so a search for a folder's
// charms has to go by the path prefix over the full table and not by group. Two file names hold an
// apostrophe, "Captain's Armband.svg" and "Referee's Whistle.svg", and must keep the plain ASCII
// character used here to match. The rows pass no bead or cord arguments, so both split parameters
// are 0 and both flags false.
const std::vector<Entry>& group3() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::goldenBall, "Football Legends/Golden Ball.svg", 2.95, 0.1688, {rgb(0.957, 0.788, 0.31), rgb(0.788, 0.561, 0.133), rgb(0.369, 0.239, 0.047), rgb(1, 0.957, 0.784)}, CharmSound::metal),
        row(CharmKind::championsCup, "Football Legends/Champions Cup.svg", 3.23, 0.1694, {rgb(0.969, 0.843, 0.447), rgb(0.82, 0.608, 0.173), rgb(0.114, 0.427, 0.227), rgb(1, 0.973, 0.863)}, CharmSound::metal),
        row(CharmKind::goldenBoot, "Football Legends/Golden Boot.svg", 3.1, 0.1672, {rgb(0.965, 0.824, 0.384), rgb(0.18, 0.604, 0.333), rgb(0.369, 0.239, 0.047), rgb(1, 0.957, 0.784)}, CharmSound::metal),
        row(CharmKind::captainsArmband, "Football Legends/Captain's Armband.svg", 2.62, 0.1652, {rgb(0.18, 0.604, 0.333), rgb(0.114, 0.427, 0.227), rgb(0.055, 0.227, 0.122), rgb(0.957, 0.788, 0.31)}, CharmSound::soft),
        row(CharmKind::refereeWhistle, "Football Legends/Referee's Whistle.svg", 2.78, 0.166, {rgb(0.89, 0.91, 0.933), rgb(0.667, 0.702, 0.749), rgb(0.216, 0.251, 0.298), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::electricGuitar, "Music Legends/Electric Guitar.svg", 3.05, 0.1683, {rgb(0.29, 0.31, 0.345), rgb(0.141, 0.153, 0.173), rgb(0.043, 0.047, 0.055), rgb(0.875, 0.894, 0.918)}, CharmSound::wood),
        row(CharmKind::vinylRecord, "Music Legends/Vinyl Record.svg", 2.7, 0.1676, {rgb(0.847, 0.204, 0.227), rgb(0.2, 0.216, 0.243), rgb(0.043, 0.047, 0.055), rgb(1, 0.42, 0.369)}, CharmSound::soft),
        row(CharmKind::stageMicrophone, "Music Legends/Stage Microphone.svg", 2.88, 0.1665, {rgb(0.875, 0.894, 0.918), rgb(0.663, 0.698, 0.741), rgb(0.082, 0.09, 0.106), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::snareDrum, "Music Legends/Snare Drum.svg", 3.15, 0.169, {rgb(0.875, 0.894, 0.918), rgb(0.663, 0.698, 0.741), rgb(0.141, 0.153, 0.173), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::pianoKeys, "Music Legends/Piano Keys.svg", 2.84, 0.167, {rgb(0.933, 0.941, 0.953), rgb(0.29, 0.31, 0.345), rgb(0.043, 0.047, 0.055), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::saxophone, "Music Legends/Saxophone.svg", 3.12, 0.168, {rgb(0.941, 0.773, 0.337), rgb(0.761, 0.541, 0.157), rgb(0.416, 0.267, 0.063), rgb(1, 0.949, 0.749)}, CharmSound::metal),
    };
    // clang-format on
    return group;
}

// Rows 46 to 64, from Garden Bugs, Trail and Arcade. The six Arcade rows share one deep colour,
// (0.106, 0.059, 0.227), and so do the two Arcade rows in group5; to change it for the set, edit
// all eight, since each row holds its own copy. Mass and radius ratio are set independently:
// butterfly is the lightest of the group at 2.24 yet has the largest ratio, 0.1766, while compass
// is the heaviest at 3.58 with the smallest, 0.1692. Neither number can therefore be worked out
// from the other.
const std::vector<Entry>& group4() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::ladybird, "Garden Bugs/Ladybird.svg", 2.36, 0.173, {rgb(0.91, 0.196, 0.165), rgb(0.62, 0.078, 0.078), rgb(0.11, 0.082, 0.063), rgb(1, 0.541, 0.439)}, CharmSound::soft),
        row(CharmKind::bumblebee, "Garden Bugs/Bumblebee.svg", 2.48, 0.1748, {rgb(1, 0.824, 0.247), rgb(0.816, 0.541, 0.047), rgb(0.18, 0.141, 0.11), rgb(1, 0.957, 0.69)}, CharmSound::soft),
        row(CharmKind::butterfly, "Garden Bugs/Butterfly.svg", 2.24, 0.1766, {rgb(1, 0.604, 0.18), rgb(0.227, 0.635, 0.91), rgb(0.165, 0.102, 0.063), rgb(1, 0.824, 0.478)}, CharmSound::soft),
        row(CharmKind::gardenSnail, "Garden Bugs/Garden Snail.svg", 2.7, 0.172, {rgb(0.898, 0.549, 0.227), rgb(0.651, 0.314, 0.125), rgb(0.227, 0.141, 0.094), rgb(1, 0.851, 0.627)}, CharmSound::soft),
        row(CharmKind::dragonfly, "Garden Bugs/Dragonfly.svg", 2.28, 0.1742, {rgb(0.122, 0.71, 0.69), rgb(0.059, 0.435, 0.478), rgb(0.051, 0.298, 0.333), rgb(0.498, 0.941, 0.878)}, CharmSound::soft),
        row(CharmKind::caterpillar, "Garden Bugs/Caterpillar.svg", 2.52, 0.1712, {rgb(0.424, 0.776, 0.235), rgb(0.184, 0.49, 0.133), rgb(0.227, 0.141, 0.094), rgb(0.847, 1, 0.612)}, CharmSound::soft),
        row(CharmKind::compass, "Trail/Compass.svg", 3.58, 0.1692, {rgb(0.89, 0.71, 0.325), rgb(0.69, 0.498, 0.165), rgb(0.231, 0.141, 0.078), rgb(1, 0.941, 0.753)}, CharmSound::metal),
        row(CharmKind::trailLantern, "Trail/Trail Lantern.svg", 3.4, 0.17, {rgb(1, 0.886, 0.478), rgb(0.247, 0.541, 0.298), rgb(0.231, 0.141, 0.078), rgb(1, 0.984, 0.878)}, CharmSound::glass),
        row(CharmKind::tent, "Trail/Tent.svg", 3.05, 0.1738, {rgb(0.878, 0.478, 0.18), rgb(0.725, 0.337, 0.11), rgb(0.141, 0.078, 0.035), rgb(0.976, 0.851, 0.659)}, CharmSound::soft),
        row(CharmKind::pineCone, "Trail/Pine Cone.svg", 2.66, 0.1704, {rgb(0.659, 0.412, 0.227), rgb(0.431, 0.235, 0.094), rgb(0.353, 0.188, 0.078), rgb(0.902, 0.69, 0.439)}, CharmSound::soft),
        row(CharmKind::hikingBoot, "Trail/Hiking Boot.svg", 3.3, 0.1716, {rgb(0.659, 0.412, 0.227), rgb(0.478, 0.278, 0.133), rgb(0.18, 0.165, 0.149), rgb(0.851, 0.639, 0.42)}, CharmSound::soft),
        row(CharmKind::mountainBadge, "Trail/Mountain Badge.svg", 2.58, 0.1726, {rgb(0.498, 0.769, 0.933), rgb(0.247, 0.541, 0.298), rgb(0.153, 0.369, 0.2), rgb(0.847, 0.941, 1)}, CharmSound::soft),
        row(CharmKind::campfire, "Trail/Campfire.svg", 3.12, 0.1744, {rgb(1, 0.604, 0.18), rgb(0.91, 0.271, 0.165), rgb(0.478, 0.278, 0.133), rgb(1, 0.953, 0.69)}, CharmSound::soft),
        row(CharmKind::pixelGhost, "Arcade/Pixel Ghost.svg", 2.44, 0.1752, {rgb(0.643, 0.984, 0.894), rgb(0.204, 0.78, 0.643), rgb(0.106, 0.059, 0.227), rgb(0.957, 1, 0.988)}, CharmSound::soft),
        row(CharmKind::pixelKnight, "Arcade/Pixel Knight.svg", 3.22, 0.1708, {rgb(0.812, 0.847, 0.937), rgb(0.133, 0.827, 0.773), rgb(0.106, 0.059, 0.227), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::joystick, "Arcade/Joystick.svg", 3.36, 0.1696, {rgb(1, 0.231, 0.306), rgb(0.702, 0.071, 0.184), rgb(0.106, 0.059, 0.227), rgb(1, 0.816, 0.816)}, CharmSound::metal),
        row(CharmKind::arcadeToken, "Arcade/Arcade Token.svg", 3.48, 0.1694, {rgb(0.89, 0.604, 0.118), rgb(0.627, 0.353, 0.039), rgb(0.106, 0.059, 0.227), rgb(1, 0.902, 0.502)}, CharmSound::metal),
        row(CharmKind::pixelHeart, "Arcade/Pixel Heart.svg", 2.62, 0.1758, {rgb(1, 0.231, 0.42), rgb(0.753, 0.071, 0.29), rgb(0.106, 0.059, 0.227), rgb(1, 0.878, 0.918)}, CharmSound::soft),
        row(CharmKind::pixelSlime, "Arcade/Pixel Slime.svg", 2.56, 0.1762, {rgb(0.651, 1, 0.227), rgb(0.31, 0.722, 0.102), rgb(0.106, 0.059, 0.227), rgb(0.957, 1, 0.753)}, CharmSound::soft),
    };
    // clang-format on
    return group;
}

// Rows 65 to 88: more from Web Weavers, Arcade and Football Legends, then the twelve Symbols of
// Faith. The first row, spiderDuo, is the only one in the table with hangsByOwnCord set; its
// arguments 0, false, true leave cordDrawn false, so the two flags are separate facts and code
// must not take one for the other. In the Symbols of Faith rows mass and radius ratio rise
// together in small steps, from 3.77 and 0.1677 for rudraksha to 3.89 and 0.1695 for sacredHeart.
// The dove row shows that a file name need not follow the enumerator: it loads "Dove of
// Peace.svg".
const std::vector<Entry>& group5() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::spiderDuo, "Web Weavers/Spider Duo.svg", 2.7, 0.179, {rgb(0.87, 0.58, 0.23), rgb(0.65, 0.34, 0.11), rgb(0.23, 0.13, 0.07), rgb(1, 0.95, 0.84)}, CharmSound::soft, 0, false, true),
        row(CharmKind::peacockSpider, "Web Weavers/Peacock Spider.svg", 2.95, 0.1602, {rgb(0.91, 0.28, 0.16), rgb(0.08, 0.3, 0.62), rgb(0.21, 0.13, 0.1), rgb(1, 0.83, 0.29)}, CharmSound::soft),
        row(CharmKind::webMoon, "Web Weavers/Web Moon.svg", 3.35, 0.17, {rgb(0.96, 0.84, 0.49), rgb(0.83, 0.6, 0.22), rgb(0.23, 0.14, 0.08), rgb(1, 0.97, 0.82)}, CharmSound::soft),
        row(CharmKind::crabSpider, "Web Weavers/Crab Spider.svg", 3.1, 0.1655, {rgb(0.94, 0.92, 0.72), rgb(0.89, 0.5, 0.64), rgb(0.44, 0.42, 0.23), rgb(1, 0.98, 0.9)}, CharmSound::soft),
        row(CharmKind::webHeart, "Web Weavers/Web Heart.svg", 3.0, 0.172, {rgb(0.85, 0.44, 0.5), rgb(0.42, 0.25, 0.13), rgb(0.23, 0.14, 0.08), rgb(1, 0.97, 0.97)}, CharmSound::soft),
        row(CharmKind::gamePad, "Arcade/Game Pad.svg", 3.05, 0.1712, {rgb(0.643, 0.42, 1), rgb(0.392, 0.196, 0.831), rgb(0.106, 0.059, 0.227), rgb(0.918, 0.863, 1)}, CharmSound::soft),
        row(CharmKind::pixelStar, "Arcade/Pixel Star.svg", 2.8, 0.1648, {rgb(1, 0.886, 0.227), rgb(1, 0.624, 0.102), rgb(0.106, 0.059, 0.227), rgb(1, 0.984, 0.878)}, CharmSound::soft),
        row(CharmKind::goalkeeperGlove, "Football Legends/Goalkeeper Glove.svg", 2.92, 0.1735, {rgb(0.18, 0.604, 0.333), rgb(0.114, 0.427, 0.227), rgb(0.369, 0.239, 0.047), rgb(0.498, 0.827, 0.608)}, CharmSound::soft),
        row(CharmKind::theStriker, "Football Legends/The Striker.svg", 4.14, 0.166, {rgb(0.961, 0.804, 0.345), rgb(0.82, 0.608, 0.173), rgb(0.369, 0.239, 0.047), rgb(1, 0.984, 0.91)}, CharmSound::metal),
        row(CharmKind::numberTenShirt, "Football Legends/Number Ten Shirt.svg", 2.76, 0.176, {rgb(0.957, 0.937, 0.886), rgb(0.82, 0.608, 0.173), rgb(0.369, 0.239, 0.047), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::bicycleKick, "Football Legends/Bicycle Kick.svg", 3.95, 0.1702, {rgb(0.957, 0.788, 0.31), rgb(0.18, 0.604, 0.333), rgb(0.055, 0.227, 0.122), rgb(1, 0.957, 0.784)}, CharmSound::metal),
        row(CharmKind::cornerFlag, "Football Legends/Corner Flag.svg", 3.2, 0.1622, {rgb(0.949, 0.776, 0.298), rgb(0.18, 0.604, 0.333), rgb(0.369, 0.239, 0.047), rgb(1, 0.984, 0.91)}, CharmSound::metal),
        row(CharmKind::rudraksha, "Symbols of Faith/Rudraksha.svg", 3.77, 0.1677, {rgb(0.557, 0.306, 0.173), rgb(0.369, 0.18, 0.086), rgb(0.165, 0.071, 0.031), rgb(0.788, 0.541, 0.369)}, CharmSound::wood),
        row(CharmKind::shivaLingam, "Symbols of Faith/Shiva Lingam.svg", 3.78, 0.1678, {rgb(0.235, 0.235, 0.275), rgb(0.118, 0.118, 0.141), rgb(0.063, 0.063, 0.078), rgb(0.957, 0.945, 0.918)}, CharmSound::metal),
        row(CharmKind::buddha, "Symbols of Faith/Buddha.svg", 3.79, 0.1679, {rgb(0.933, 0.761, 0.306), rgb(0.878, 0.478, 0.118), rgb(0.431, 0.29, 0.031), rgb(1, 0.941, 0.722)}, CharmSound::metal),
        row(CharmKind::hanuman, "Symbols of Faith/Hanuman.svg", 3.8, 0.1681, {rgb(0.949, 0.604, 0.322), rgb(0.847, 0.196, 0.227), rgb(0.478, 0.18, 0.031), rgb(0.973, 0.784, 0.604)}, CharmSound::metal),
        row(CharmKind::kaaba, "Symbols of Faith/Kaaba.svg", 3.81, 0.1682, {rgb(0.227, 0.227, 0.259), rgb(0.165, 0.165, 0.188), rgb(0.047, 0.047, 0.055), rgb(0.91, 0.71, 0.188)}, CharmSound::metal),
        row(CharmKind::greenDome, "Symbols of Faith/Green Dome.svg", 3.82, 0.1683, {rgb(0.122, 0.627, 0.333), rgb(0.055, 0.416, 0.204), rgb(0.043, 0.29, 0.149), rgb(0.984, 0.965, 0.918)}, CharmSound::metal),
        row(CharmKind::crescentAndStar, "Symbols of Faith/Crescent and Star.svg", 3.83, 0.1685, {rgb(0.91, 0.71, 0.188), rgb(0.659, 0.455, 0.055), rgb(0.431, 0.29, 0.031), rgb(1, 0.953, 0.761)}, CharmSound::metal),
        row(CharmKind::allahPendant, "Symbols of Faith/Allah Pendant.svg", 3.84, 0.1687, {rgb(0.941, 0.776, 0.29), rgb(0.122, 0.478, 0.322), rgb(0.031, 0.22, 0.149), rgb(1, 0.953, 0.761)}, CharmSound::metal),
        row(CharmKind::cross, "Symbols of Faith/Cross.svg", 3.86, 0.1689, {rgb(0.929, 0.745, 0.251), rgb(0.69, 0.494, 0.086), rgb(0.431, 0.29, 0.031), rgb(0.984, 0.89, 0.557)}, CharmSound::metal),
        row(CharmKind::dove, "Symbols of Faith/Dove of Peace.svg", 3.87, 0.1691, {rgb(0.933, 0.949, 0.973), rgb(0.714, 0.761, 0.831), rgb(0.416, 0.478, 0.573), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::prayingAngel, "Symbols of Faith/Praying Angel.svg", 3.88, 0.1693, {rgb(0.918, 0.941, 0.973), rgb(0.949, 0.808, 0.353), rgb(0.478, 0.541, 0.651), rgb(0.965, 0.973, 0.988)}, CharmSound::soft),
        row(CharmKind::sacredHeart, "Symbols of Faith/Sacred Heart.svg", 3.89, 0.1695, {rgb(0.847, 0.157, 0.227), rgb(0.62, 0.071, 0.141), rgb(0.353, 0.031, 0.071), rgb(1, 0.604, 0.557)}, CharmSound::metal),
    };
    // clang-format on
    return group;
}

// Rows 89 to 112, eight each from Woodland, Bakery and Ocean Friends. Sounds are soft but for
// three rows: wood for acorn, glass for teacup and metal for anchor. The deep colour is common to
// a folder with a few exceptions: all eight Bakery rows use (0.353, 0.173, 0.071), while reefFish
// departs from the other Ocean Friends rows, and hedgehog and badger from the other Woodland rows.
// A bulk replacement of a folder's colour would therefore miss these three, whose own values have
// to be edited by hand.
const std::vector<Entry>& group6() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::fox, "Woodland/Fox.svg", 3.12, 0.1634, {rgb(0.863, 0.388, 0.149), rgb(0.663, 0.267, 0.106), rgb(0.231, 0.141, 0.082), rgb(0.984, 0.933, 0.867)}, CharmSound::soft),
        row(CharmKind::hedgehog, "Woodland/Hedgehog.svg", 3.05, 0.1642, {rgb(0.478, 0.322, 0.204), rgb(0.329, 0.212, 0.122), rgb(0.141, 0.086, 0.055), rgb(0.984, 0.902, 0.769)}, CharmSound::soft),
        row(CharmKind::rabbit, "Woodland/Rabbit.svg", 2.96, 0.1621, {rgb(0.643, 0.451, 0.29), rgb(0.486, 0.322, 0.2), rgb(0.231, 0.141, 0.082), rgb(0.965, 0.902, 0.812)}, CharmSound::soft),
        row(CharmKind::fawn, "Woodland/Fawn.svg", 3.28, 0.1648, {rgb(0.741, 0.451, 0.22), rgb(0.561, 0.318, 0.141), rgb(0.231, 0.141, 0.082), rgb(1, 0.965, 0.91)}, CharmSound::soft),
        row(CharmKind::badger, "Woodland/Badger.svg", 3.41, 0.1655, {rgb(0.518, 0.502, 0.471), rgb(0.369, 0.353, 0.329), rgb(0.165, 0.145, 0.133), rgb(0.98, 0.97, 0.95)}, CharmSound::soft),
        row(CharmKind::acorn, "Woodland/Acorn.svg", 2.73, 0.1607, {rgb(0.725, 0.467, 0.227), rgb(0.561, 0.431, 0.275), rgb(0.231, 0.141, 0.082), rgb(0.886, 0.659, 0.396)}, CharmSound::wood),
        row(CharmKind::toadstool, "Woodland/Toadstool.svg", 2.84, 0.1615, {rgb(0.831, 0.173, 0.133), rgb(0.58, 0.102, 0.086), rgb(0.231, 0.141, 0.082), rgb(1, 0.98, 0.941)}, CharmSound::soft),
        row(CharmKind::squirrel, "Woodland/Squirrel.svg", 2.99, 0.1628, {rgb(0.8, 0.369, 0.141), rgb(0.588, 0.243, 0.086), rgb(0.231, 0.141, 0.082), rgb(1, 0.953, 0.878)}, CharmSound::soft),
        row(CharmKind::croissant, "Bakery/Croissant.svg", 2.81, 0.1612, {rgb(0.878, 0.588, 0.243), rgb(0.675, 0.369, 0.125), rgb(0.353, 0.173, 0.071), rgb(0.973, 0.8, 0.478)}, CharmSound::soft),
        row(CharmKind::cupcake, "Bakery/Cupcake.svg", 3.08, 0.1631, {rgb(0.973, 0.659, 0.784), rgb(0.353, 0.69, 0.627), rgb(0.353, 0.173, 0.071), rgb(1, 0.878, 0.925)}, CharmSound::soft),
        row(CharmKind::pretzel, "Bakery/Pretzel.svg", 2.88, 0.1619, {rgb(0.69, 0.376, 0.118), rgb(0.494, 0.235, 0.063), rgb(0.353, 0.173, 0.071), rgb(0.957, 0.753, 0.502)}, CharmSound::soft),
        row(CharmKind::macaron, "Bakery/Macaron.svg", 2.76, 0.161, {rgb(0.769, 0.627, 0.918), rgb(0.588, 0.439, 0.776), rgb(0.353, 0.173, 0.071), rgb(1, 0.98, 0.941)}, CharmSound::soft),
        row(CharmKind::cinnamonRoll, "Bakery/Cinnamon Roll.svg", 3.17, 0.1638, {rgb(0.878, 0.643, 0.361), rgb(0.478, 0.227, 0.078), rgb(0.353, 0.173, 0.071), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::sourdoughLoaf, "Bakery/Sourdough Loaf.svg", 3.49, 0.1652, {rgb(0.769, 0.51, 0.243), rgb(0.541, 0.298, 0.11), rgb(0.353, 0.173, 0.071), rgb(0.984, 0.91, 0.769)}, CharmSound::soft),
        row(CharmKind::glazedDoughnut, "Bakery/Glazed Doughnut.svg", 2.92, 0.1625, {rgb(0.98, 0.604, 0.769), rgb(0.878, 0.627, 0.329), rgb(0.353, 0.173, 0.071), rgb(1, 0.839, 0.91)}, CharmSound::soft),
        row(CharmKind::teacup, "Bakery/Teacup.svg", 3.36, 0.1646, {rgb(0.949, 0.941, 0.965), rgb(0.29, 0.478, 0.784), rgb(0.353, 0.173, 0.071), rgb(1, 1, 1)}, CharmSound::glass),
        row(CharmKind::seaTurtle, "Ocean Friends/Sea Turtle.svg", 3.42, 0.1632, {rgb(0.37, 0.6, 0.25), rgb(0.18, 0.37, 0.17), rgb(0.09, 0.22, 0.27), rgb(0.9, 0.94, 0.69)}, CharmSound::soft),
        row(CharmKind::octopus, "Ocean Friends/Octopus.svg", 3.05, 0.1618, {rgb(0.95, 0.53, 0.42), rgb(0.73, 0.28, 0.23), rgb(0.09, 0.22, 0.27), rgb(1, 0.82, 0.72)}, CharmSound::soft),
        row(CharmKind::reefFish, "Ocean Friends/Reef Fish.svg", 2.86, 0.1641, {rgb(0.96, 0.53, 0.12), rgb(0.76, 0.33, 0.06), rgb(0.11, 0.08, 0.06), rgb(1, 0.99, 0.97)}, CharmSound::soft),
        row(CharmKind::whale, "Ocean Friends/Whale.svg", 3.64, 0.1661, {rgb(0.25, 0.51, 0.78), rgb(0.11, 0.31, 0.54), rgb(0.09, 0.22, 0.27), rgb(0.85, 0.93, 0.98)}, CharmSound::soft),
        row(CharmKind::seahorse, "Ocean Friends/Seahorse.svg", 2.78, 0.1612, {rgb(0.97, 0.78, 0.23), rgb(0.81, 0.54, 0.08), rgb(0.09, 0.22, 0.27), rgb(1, 0.95, 0.65)}, CharmSound::soft),
        row(CharmKind::starfish, "Ocean Friends/Starfish.svg", 2.95, 0.165, {rgb(0.96, 0.54, 0.24), rgb(0.76, 0.31, 0.11), rgb(0.09, 0.22, 0.27), rgb(1, 0.85, 0.66)}, CharmSound::soft),
        row(CharmKind::scallopShell, "Ocean Friends/Scallop Shell.svg", 3.12, 0.1624, {rgb(0.96, 0.64, 0.51), rgb(0.79, 0.34, 0.26), rgb(0.09, 0.22, 0.27), rgb(1, 0.94, 0.89)}, CharmSound::soft),
        row(CharmKind::anchor, "Ocean Friends/Anchor.svg", 3.58, 0.1646, {rgb(0.34, 0.53, 0.66), rgb(0.14, 0.28, 0.37), rgb(0.09, 0.22, 0.27), rgb(0.74, 0.83, 0.86)}, CharmSound::metal),
    };
    // clang-format on
    return group;
}

// Rows 113 to 137, from Treasure, Midnight Hollow and Cosmos; with 25 rows this is the largest
// group. A row inserted here moves the later ones along: the first row of group8 stands at index
// 138 now and would go to 139. Code that needs a stable handle should keep the kind and not the
// index. The name "Jack-o'-Lantern.svg" has two hyphens and an ASCII apostrophe that must match
// the file. Treasure rows sound metal except for treasureMap, which is soft; in Midnight Hollow
// only crystalBall, with glass, and ghostLantern, with metal, are not soft.
const std::vector<Entry>& group7() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::crown, "Treasure/Crown.svg", 3.58, 0.1662, {rgb(0.969, 0.812, 0.333), rgb(0.859, 0.631, 0.157), rgb(0.353, 0.212, 0.031), rgb(1, 0.953, 0.722)}, CharmSound::metal),
        row(CharmKind::skeletonKey, "Treasure/Skeleton Key.svg", 3.21, 0.1631, {rgb(0.878, 0.667, 0.204), rgb(0.655, 0.427, 0.078), rgb(0.353, 0.212, 0.031), rgb(1, 0.91, 0.604)}, CharmSound::metal),
        row(CharmKind::ruby, "Treasure/Ruby.svg", 3.05, 0.1644, {rgb(0.847, 0.133, 0.235), rgb(0.541, 0.039, 0.118), rgb(0.353, 0, 0.063), rgb(1, 0.541, 0.596)}, CharmSound::metal),
        row(CharmKind::goldCoin, "Treasure/Gold Coin.svg", 3.76, 0.1675, {rgb(0.949, 0.753, 0.251), rgb(0.769, 0.541, 0.11), rgb(0.431, 0.275, 0.031), rgb(1, 0.965, 0.784)}, CharmSound::metal),
        row(CharmKind::treasureChest, "Treasure/Treasure Chest.svg", 3.69, 0.1668, {rgb(0.659, 0.408, 0.227), rgb(0.431, 0.235, 0.11), rgb(0.227, 0.11, 0.047), rgb(0.957, 0.769, 0.251)}, CharmSound::metal),
        row(CharmKind::emeraldRing, "Treasure/Emerald Ring.svg", 3.12, 0.1639, {rgb(0.133, 0.722, 0.376), rgb(0.055, 0.541, 0.267), rgb(0.016, 0.251, 0.118), rgb(0.494, 0.941, 0.659)}, CharmSound::metal),
        row(CharmKind::pearl, "Treasure/Pearl.svg", 2.97, 0.1627, {rgb(0.965, 0.941, 0.957), rgb(0.969, 0.812, 0.333), rgb(0.353, 0.212, 0.031), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::treasureMap, "Treasure/Treasure Map.svg", 2.93, 0.1618, {rgb(0.894, 0.769, 0.541), rgb(0.541, 0.659, 0.337), rgb(0.416, 0.275, 0.125), rgb(0.984, 0.925, 0.796)}, CharmSound::soft),
        row(CharmKind::bat, "Midnight Hollow/Bat.svg", 2.98, 0.1631, {rgb(0.37, 0.29, 0.57), rgb(0.18, 0.13, 0.31), rgb(0.12, 0.07, 0.19), rgb(0.6, 0.53, 0.81)}, CharmSound::soft),
        row(CharmKind::jackOLantern, "Midnight Hollow/Jack-o'-Lantern.svg", 3.52, 0.1658, {rgb(0.95, 0.54, 0.13), rgb(0.71, 0.31, 0.05), rgb(0.12, 0.07, 0.19), rgb(1, 0.83, 0.29)}, CharmSound::soft),
        row(CharmKind::raven, "Midnight Hollow/Raven.svg", 3.21, 0.1642, {rgb(0.42, 0.42, 0.65), rgb(0.2, 0.19, 0.35), rgb(0.07, 0.06, 0.12), rgb(0.91, 0.7, 0.23)}, CharmSound::soft),
        row(CharmKind::blackCat, "Midnight Hollow/Black Cat.svg", 3.34, 0.1649, {rgb(0.2, 0.18, 0.3), rgb(0.1, 0.09, 0.16), rgb(0.05, 0.04, 0.06), rgb(0.49, 0.83, 0.23)}, CharmSound::soft),
        row(CharmKind::potionBottle, "Midnight Hollow/Potion Bottle.svg", 3.46, 0.1627, {rgb(0.6, 0.25, 0.88), rgb(0.35, 0.11, 0.6), rgb(0.12, 0.07, 0.19), rgb(0.96, 0.93, 1)}, CharmSound::soft),
        row(CharmKind::crystalBall, "Midnight Hollow/Crystal Ball.svg", 3.71, 0.1664, {rgb(0.78, 0.7, 0.95), rgb(0.48, 0.36, 0.78), rgb(0.12, 0.07, 0.19), rgb(0.96, 0.94, 1)}, CharmSound::glass),
        row(CharmKind::ghostLantern, "Midnight Hollow/Ghost Lantern.svg", 3.63, 0.1669, {rgb(0.43, 0.41, 0.53), rgb(0.16, 0.15, 0.21), rgb(0.12, 0.07, 0.19), rgb(0.76, 0.94, 0.89)}, CharmSound::metal),
        row(CharmKind::littleGhost, "Midnight Hollow/Little Ghost.svg", 2.96, 0.1622, {rgb(0.93, 0.9, 0.98), rgb(0.71, 0.66, 0.88), rgb(0.16, 0.13, 0.25), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::ringedPlanet, "Cosmos/Ringed Planet.svg", 3.47, 0.1657, {rgb(0.455, 0.275, 0.839), rgb(0.271, 0.125, 0.604), rgb(0.11, 0.071, 0.267), rgb(0.722, 0.984, 1)}, CharmSound::soft),
        row(CharmKind::rocket, "Cosmos/Rocket.svg", 3.38, 0.1651, {rgb(0.784, 0.808, 0.941), rgb(1, 0.353, 0.604), rgb(0.11, 0.071, 0.267), rgb(0.957, 0.965, 1)}, CharmSound::metal),
        row(CharmKind::crescentMoon, "Cosmos/Crescent Moon.svg", 3.02, 0.1624, {rgb(1, 0.878, 0.376), rgb(0.941, 0.659, 0.157), rgb(0.11, 0.071, 0.267), rgb(1, 0.973, 0.753)}, CharmSound::soft),
        row(CharmKind::shootingStar, "Cosmos/Shooting Star.svg", 2.95, 0.1621, {rgb(1, 0.882, 0.29), rgb(0.604, 0.227, 0.878), rgb(0.11, 0.071, 0.267), rgb(1, 0.984, 0.816)}, CharmSound::soft),
        row(CharmKind::comet, "Cosmos/Comet.svg", 3.09, 0.1636, {rgb(0.353, 0.541, 0.961), rgb(0.416, 0.165, 0.816), rgb(0.11, 0.071, 0.267), rgb(0.784, 0.957, 1)}, CharmSound::soft),
        row(CharmKind::littleAstronaut, "Cosmos/Little Astronaut.svg", 3.29, 0.1646, {rgb(0.784, 0.8, 0.91), rgb(0.416, 0.439, 0.659), rgb(0.078, 0.047, 0.282), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::flyingSaucer, "Cosmos/Flying Saucer.svg", 3.52, 0.1659, {rgb(0.659, 0.596, 0.91), rgb(0.353, 0.282, 0.69), rgb(0.18, 0.133, 0.439), rgb(0.91, 0.992, 1)}, CharmSound::metal),
        row(CharmKind::sun, "Cosmos/Sun.svg", 3.15, 0.1641, {rgb(1, 0.878, 0.29), rgb(1, 0.478, 0.165), rgb(0.11, 0.071, 0.267), rgb(1, 0.984, 0.816)}, CharmSound::soft),
        row(CharmKind::spiralGalaxy, "Cosmos/Spiral Galaxy.svg", 3.33, 0.1653, {rgb(0.604, 0.416, 1), rgb(0.208, 0.086, 0.494), rgb(0.133, 0.063, 0.306), rgb(1, 0.604, 0.902)}, CharmSound::soft),
    };
    // clang-format on
    return group;
}

// Rows 138 to 155, ten from Snow and Frost and eight from Retro Tech. These are heavy charms in a
// narrow band, with masses from 3.9 to 4.09 and radius ratios from 0.1697 to 0.172. Sorted by mass
// they are also sorted by ratio: snowflake has 3.9 and 0.1697, mitten 3.91 and 0.1698, floppyDisk
// 3.92 and 0.1699, and so on up to rotaryPhone with 4.09 and 0.172. No two rows here share a mass
// or a ratio, so a new row that copies a neighbour's numbers would break that pattern, though no
// code in the table depends on it.
const std::vector<Entry>& group8() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::snowflake, "Snow and Frost/Snowflake.svg", 3.9, 0.1697, {rgb(0.84, 0.9, 0.96), rgb(0.56, 0.69, 0.82), rgb(0.11, 0.21, 0.31), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::snowman, "Snow and Frost/Snowman.svg", 4.04, 0.1713, {rgb(0.9, 0.93, 0.97), rgb(0.66, 0.75, 0.85), rgb(0.11, 0.21, 0.31), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::mitten, "Snow and Frost/Mitten.svg", 3.91, 0.1698, {rgb(0.85, 0.2, 0.17), rgb(0.56, 0.1, 0.09), rgb(0.11, 0.21, 0.31), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::icicle, "Snow and Frost/Icicle.svg", 3.93, 0.17, {rgb(0.75, 0.89, 0.96), rgb(0.37, 0.61, 0.78), rgb(0.11, 0.21, 0.31), rgb(0.92, 0.97, 1)}, CharmSound::soft),
        row(CharmKind::penguin, "Snow and Frost/Penguin.svg", 4.01, 0.1709, {rgb(0.35, 0.39, 0.47), rgb(0.15, 0.17, 0.23), rgb(0.06, 0.07, 0.1), rgb(0.93, 0.95, 0.97)}, CharmSound::soft),
        row(CharmKind::polarBear, "Snow and Frost/Polar Bear.svg", 4.06, 0.1716, {rgb(0.93, 0.95, 0.97), rgb(0.72, 0.78, 0.85), rgb(0.12, 0.13, 0.17), rgb(1, 1, 1)}, CharmSound::soft),
        row(CharmKind::bobbleHat, "Snow and Frost/Bobble Hat.svg", 3.95, 0.1703, {rgb(0.88, 0.29, 0.24), rgb(0.57, 0.11, 0.09), rgb(0.11, 0.21, 0.31), rgb(0.93, 0.95, 0.97)}, CharmSound::soft),
        row(CharmKind::sled, "Snow and Frost/Sled.svg", 4.07, 0.1717, {rgb(0.85, 0.59, 0.29), rgb(0.6, 0.13, 0.1), rgb(0.11, 0.21, 0.31), rgb(0.95, 0.76, 0.48)}, CharmSound::wood),
        row(CharmKind::frostStar, "Snow and Frost/Frost Star.svg", 3.97, 0.1705, {rgb(0.81, 0.89, 0.96), rgb(0.36, 0.55, 0.75), rgb(0.11, 0.21, 0.31), rgb(1, 1, 1)}, CharmSound::metal),
        row(CharmKind::hotCocoa, "Snow and Frost/Hot Cocoa.svg", 4.03, 0.1712, {rgb(0.82, 0.2, 0.17), rgb(0.53, 0.09, 0.07), rgb(0.29, 0.16, 0.09), rgb(1, 0.89, 0.93)}, CharmSound::metal),
        row(CharmKind::cassetteTape, "Retro Tech/Cassette Tape.svg", 3.96, 0.1704, {rgb(0.95, 0.47, 0.31), rgb(0.72, 0.25, 0.12), rgb(0.17, 0.18, 0.2), rgb(1, 0.98, 0.94)}, CharmSound::metal),
        row(CharmKind::floppyDisk, "Retro Tech/Floppy Disk.svg", 3.92, 0.1699, {rgb(0.29, 0.56, 0.84), rgb(0.12, 0.31, 0.56), rgb(0.17, 0.18, 0.2), rgb(1, 0.99, 0.96)}, CharmSound::metal),
        row(CharmKind::rotaryPhone, "Retro Tech/Rotary Phone.svg", 4.09, 0.172, {rgb(0.84, 0.23, 0.18), rgb(0.56, 0.11, 0.09), rgb(0.17, 0.18, 0.2), rgb(1, 0.6, 0.53)}, CharmSound::metal),
        row(CharmKind::pocketRadio, "Retro Tech/Pocket Radio.svg", 4.02, 0.1711, {rgb(0.25, 0.71, 0.66), rgb(0.11, 0.44, 0.41), rgb(0.17, 0.18, 0.2), rgb(1, 0.96, 0.82)}, CharmSound::metal),
        row(CharmKind::instantCamera, "Retro Tech/Instant Camera.svg", 4.05, 0.1714, {rgb(0.91, 0.88, 0.82), rgb(0.29, 0.3, 0.34), rgb(0.14, 0.15, 0.17), rgb(0.98, 0.98, 0.96)}, CharmSound::metal),
        row(CharmKind::crtTelevision, "Retro Tech/CRT Television.svg", 4.08, 0.1718, {rgb(0.94, 0.7, 0.29), rgb(0.72, 0.45, 0.11), rgb(0.17, 0.18, 0.2), rgb(0.96, 0.95, 0.92)}, CharmSound::metal),
        row(CharmKind::pocketCalculator, "Retro Tech/Pocket Calculator.svg", 3.94, 0.1701, {rgb(0.29, 0.31, 0.35), rgb(0.14, 0.15, 0.17), rgb(0.08, 0.09, 0.1), rgb(0.49, 1, 0.54)}, CharmSound::metal),
        row(CharmKind::headphones, "Retro Tech/Headphones.svg", 3.98, 0.1707, {rgb(0.88, 0.25, 0.18), rgb(0.56, 0.1, 0.08), rgb(0.15, 0.15, 0.18), rgb(1, 0.54, 0.44)}, CharmSound::metal),
    };
    // clang-format on
    return group;
}

// Rows 156 to 160, the end of the catalogue, which brings the total to 161. Like group1 they name
// files without a folder. The circle kind loads "Bead.svg" and has its own dark blue palette,
// unlike the violet one CircleCharm carries, so the two can share a kind and still look different.
// This group holds both ends of the mass range, star at 2.2 and camera at 4.2, and the smallest
// radius ratio, 0.14 for circle. Lookups by kind take the first match, so a kind repeated here
// would be hidden by its earlier row but would still add to the table.
const std::vector<Entry>& group9() {
    // clang-format off
    static const std::vector<Entry> group{
        row(CharmKind::circle, "Bead.svg", 2.6, 0.14, {rgb(0.12, 0.2, 0.66), rgb(0.07, 0.12, 0.44), rgb(0.03, 0.06, 0.24), rgb(0.46, 0.58, 0.95)}, CharmSound::glass),
        row(CharmKind::camera, "Camera.svg", 4.2, 0.17, {rgb(0.36, 0.38, 0.43), rgb(0.2, 0.22, 0.26), rgb(0.09, 0.1, 0.12), rgb(0.74, 0.77, 0.82)}, CharmSound::metal),
        row(CharmKind::star, "Star.svg", 2.2, 0.157, {rgb(1, 0.78, 0.25), rgb(0.93, 0.58, 0.1), rgb(0.62, 0.35, 0.03), rgb(1, 0.93, 0.7)}, CharmSound::soft),
        row(CharmKind::heart, "Heart.svg", 2.9, 0.149, {rgb(0.93, 0.7, 0.74), rgb(0.82, 0.51, 0.57), rgb(0.54, 0.29, 0.34), rgb(1, 0.9, 0.92)}, CharmSound::soft),
        row(CharmKind::diamond, "Diamond.svg", 3.4, 0.142, {rgb(0.62, 0.88, 0.97), rgb(0.35, 0.68, 0.88), rgb(0.18, 0.42, 0.62), rgb(0.9, 0.98, 1)}, CharmSound::glass),
    };
    // clang-format on
    return group;
}

} // namespace tovrel::CollectionCharmCatalog::rows
