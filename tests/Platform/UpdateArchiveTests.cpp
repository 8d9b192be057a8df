/*
 * Covers the steps of installing an update: checking a signature, unpacking the archive, and
 * switching the installed version. Archives are built in memory and unpacked into a staging folder
 * inside a temporary one, so whatever a refused archive leaves behind can be seen from outside
 * staging. Signatures are checked with a fresh key pair and with one made by the openssl tool. The
 * install tree test walks the whole sequence of locate, adopt, swap and tidy, where each step
 * relies on the one before.
 */
#include "Platform/UpdateArchive.h"
#include "Platform/UpdateInstallTree.h"
#include "Platform/UpdateSignature.h"
#include "support/TestSupport.h"
#include "support/TestTarball.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tovrel;
namespace fs = std::filesystem;

using test::Entry;
using test::tarball;

TEST(UpdateArchive, UnpacksAGoodTreeWithoutSetIdBits) {
    test::TemporaryFolder folder;
    // The entries mix names with and without a leading "./", and both kinds must land under the
    // same staging root. The hard link names its target from the archive root, while the symbolic
    // link's target is relative to its own folder.
    const auto bytes = tarball({{"./bin", AE_IFDIR},
                                {"./bin/tovrel", AE_IFREG, "#!/bin/sh\n"},
                                {"share/tovrel/resources/a.txt", AE_IFREG, "a"},
                                {"share/link", AE_IFLNK, "", "tovrel/resources/a.txt"},
                                {"share/hard", AE_IFREG, "", "share/tovrel/resources/a.txt", true}});
    const fs::path staging = folder.path() / "staging";
    const auto result = UpdateArchive::unpack(bytes, staging);
    ASSERT_TRUE(result.ok) << result.refusal;
    EXPECT_EQ(test::readFile(staging / "bin/tovrel"), "#!/bin/sh\n");
    // Reading goes through the links, so getting "a" proves that they resolve to the unpacked
    // file.
    EXPECT_EQ(test::readFile(staging / "share/link"), "a");
    EXPECT_EQ(test::readFile(staging / "share/hard"), "a");
    const auto perms = fs::status(staging / "bin/tovrel").permissions();
    EXPECT_EQ(perms & fs::perms::set_uid, fs::perms::none);
    // Clearing the special bits must not cost the program its execute permission.
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
}

TEST(UpdateArchive, RefusesUnsafeEntriesAndLeavesNothing) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"parent path", {{"bin/ok", AE_IFREG, "x"}, {"../escape", AE_IFREG, "x"}}},
        {"inner parent path", {{"bin/../../escape", AE_IFREG, "x"}}},
        {"absolute path", {{"/tmp/escape", AE_IFREG, "x"}}},
        {"symlink out", {{"bin/out", AE_IFLNK, "", "../../outside"}}},
        {"absolute symlink", {{"bin/out", AE_IFLNK, "", "/etc/passwd"}}},
        // Each link alone stays inside; through the first, the second leaves the tree.
        {"chained links", {{"deep", AE_IFLNK, "", "."}, {"deep/up", AE_IFLNK, "", ".."}}},
        {"hard link out", {{"bin/hard", AE_IFREG, "", "../outside", true}}},
        {"device node", {{"dev/null", AE_IFCHR}}},
        {"fifo", {{"pipe", AE_IFIFO}}},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so something left by one case cannot be blamed on the
        // next.
        test::TemporaryFolder folder;
        const fs::path staging = folder.path() / "staging";
        const auto result = UpdateArchive::unpack(tarball(c.entries), staging);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(fs::exists(staging)) << c.what;
        // From staging, "../escape" would land right here, so an empty parent shows that nothing
        // got out. In the first case a good entry comes before the bad one, so files already
        // written have to be removed as well.
        EXPECT_TRUE(fs::is_empty(folder.path())) << c.what;
    }
}

TEST(UpdateArchive, CapsEntriesAndSizeAndRefusesJunk) {
    test::TemporaryFolder folder;
    const fs::path staging = folder.path() / "staging";
    // Two files of five bytes each: a cap of one entry is passed by the second file, and a cap of
    // 9 bytes is passed by a total of 10.
    const auto bytes = tarball({{"a", AE_IFREG, "12345"}, {"b", AE_IFREG, "67890"}});
    EXPECT_FALSE(UpdateArchive::unpack(bytes, staging, {.maxEntries = 1}).ok);
    EXPECT_FALSE(UpdateArchive::unpack(bytes, staging, {.maxTotalBytes = 9}).ok);
    const std::vector<std::uint8_t> junk(1000, 'x');
    EXPECT_FALSE(UpdateArchive::unpack(junk, staging).ok);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(UpdateSignature, VerifiesTheWholeMessageOnly) {
    // sodium_init returns 1 when the library was already initialised, perhaps by an earlier test,
    // so only a negative value is a failure.
    ASSERT_GE(sodium_init(), 0);
    std::uint8_t publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    std::vector<std::uint8_t> message(4096, 7);
    std::uint8_t signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, message.data(), message.size(), secretKey);
    EXPECT_TRUE(UpdateSignature::verify(message, signature, publicKey));
    // Flips a single bit in the very last byte, which a check that stopped short of the end would
    // miss.
    message.back() ^= 1;
    EXPECT_FALSE(UpdateSignature::verify(message, signature, publicKey));
    // The same flip again restores the message, so the refusals below come from the shortened
    // inputs alone.
    message.back() ^= 1;
    EXPECT_FALSE(UpdateSignature::verify(std::span(message).first(4000), signature, publicKey));
    // A detached signature is 64 bytes long; one byte fewer must be refused rather than read past
    // its end.
    EXPECT_FALSE(UpdateSignature::verify(message, std::span(signature).first(63), publicKey));
}

// Tests sign with openssl; the development build checks against the committed test key.
TEST(UpdateSignature, TheDevelopmentKeyVerifiesAnOpensslSignature) {
    const fs::path data = TOVREL_TEST_DATA_DIR "/update";
    const auto compiled = UpdateSignature::compiledPublicKey();
    ASSERT_TRUE(compiled);
    std::string text = test::readFile(data / "test-public-key.txt");
    // Makes sure that the build and the test data hold the same public key before a signature made
    // with the test key is judged.
    EXPECT_EQ(compiled, UpdateSignature::parsePublicKey(text));

    test::TemporaryFolder folder;
    const fs::path message = folder.path() / "archive", signature = folder.path() / "signature";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // openssl reads the file.
    std::ofstream(message) << "the archive's bytes";
    // With -rawin, openssl takes the message itself instead of a digest made beforehand, which
    // matches how verify is given the whole message.
    const std::string command = "openssl pkeyutl -sign -rawin -inkey '" + (data / "test-signing-key.pem").string() +
                                "' -in '" + message.string() + "' -out '" + signature.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = test::readFile(message), sig = test::readFile(signature);
    EXPECT_TRUE(UpdateSignature::verify(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                        std::span(reinterpret_cast<const std::uint8_t*>(sig.data()), sig.size()),
                                        *compiled));
    EXPECT_FALSE(UpdateSignature::parsePublicKey("c2hvcnQ="));
}

TEST(UpdateInstallTree, LocatesSwapsAndTidies) {
    test::TemporaryFolder folder;
    const fs::path root = folder.path() / "lib/tovrel";
    for (const char* v : {"1.0.0", "2.2.0"}) {
        fs::create_directories(root / "versions" / v / "bin");
        // Each program file holds its own version number, so reading it through "current" tells
        // which version the link leads to.
        std::ofstream(root / "versions" / v / "bin/tovrel") << v;
    }
    fs::create_directory_symlink("versions/1.0.0", root / "current");
    const auto tree = UpdateInstallTree::locate(root / "current/bin/tovrel");
    ASSERT_TRUE(tree);
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(tree->root(), fs::canonical(root));
    EXPECT_EQ(tree->currentVersion(), "1.0.0");
    EXPECT_FALSE(UpdateInstallTree::locate(folder.path()));
    // The root is lib/tovrel under the folder, and the launcher sits beside lib, in bin.
    EXPECT_EQ(tree->launcher(), fs::canonical(folder.path()) / "bin/tovrel");

    const fs::path staging = tree->stagingFolder();
    fs::create_directories(staging / "bin");
    std::ofstream(staging / "bin/tovrel") << "2.3.0";
    std::string error;
    ASSERT_TRUE(tree->adopt(staging, "2.3.0", error)) << error;
    EXPECT_FALSE(tree->adopt(staging, "../../x", error));
    // The swap needs the version to be in place already, which is why adopt comes first.
    ASSERT_TRUE(tree->swapCurrent("2.3.0", error)) << error;
    EXPECT_EQ(tree->currentVersion(), "2.3.0");
    EXPECT_EQ(test::readFile(root / "current/bin/tovrel"), "2.3.0");
    // Asking for a version that is not installed must fail and leave the link where it was.
    EXPECT_FALSE(tree->swapCurrent("9.9.9", error));
    EXPECT_EQ(tree->currentVersion(), "2.3.0");

    // Makes a leftover staging folder for tidy to deal with.
    fs::create_directories(tree->stagingFolder());
    // The two versions named are the ones to keep. 2.2.0 is neither, so it must be gone, and no
    // staging folder may remain among the versions.
    tree->tidy("2.3.0", "1.0.0");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "versions")) left.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1.0.0", "2.3.0"}));
}
