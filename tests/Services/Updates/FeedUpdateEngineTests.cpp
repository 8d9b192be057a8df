/*
 * Drives the real update engine from feed to installed files, against a local https server and an
 * install tree in a temporary folder. A test first calls serve() to sign an archive and publish it
 * in a feed, then run() to make one check and wait for its end, and finally inspects the tree, the
 * cache and what the client recorded. The `current` link decides which version is live, so a
 * successful update shows as that link pointing elsewhere. Refused updates must leave tree and
 * cache as they were.
 */
#include "Platform/UpdateSignature.h"
#include "Services/Updates/FeedUpdateEngine.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "support/TestTarball.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace tovrel;
using test::Entry;
using test::HttpTestServer;
namespace fs = std::filesystem;

namespace {

// Every path under `root` with its content or link target: "the tree byte for byte".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    // By default the iterator does not descend into linked folders, so the files behind `current`
    // are listed once, under `versions`.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // The link test comes first because is_regular_file() follows links and would record the
        // target's content instead.
        if (it->is_symlink()) files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) files[name] = test::readFile(it->path());
        else files[name] = "/";
    }
    return files;
}

// Answers like the update manager of a user who asked for the update now.
struct Client final : UpdateEngineClient {
    // Automatic checks are declined; run() asks for its check itself.
    bool permitsAutomaticChecks() override { return false; }
    void validUpdateFound(const UpdateItem& item) override { found = item.displayVersion; }
    void updateFound(const UpdateItem&, std::function<void(UpdateChoice)> reply) override { reply(UpdateChoice::install); }
    void downloadWillStart(const UpdateItem&) override {}
    void downloadDidFinish(const UpdateItem&) override {}
    void readyToInstall(std::function<void(UpdateChoice)> reply) override { reply(whenReady); }
    // Accepts the wait until quit and drops the install callback, because the quit test goes
    // through installStagedAtQuit() instead.
    bool willInstallOnQuit(const UpdateItem&, std::function<void()>) override {
        leftForQuit = true;
        return true;
    }
    void cycleFinished(const std::optional<UpdateError>& error) override {
        finished = true;
        // A cycle without an error leaves `code` alone, so 0 means that no error was reported at
        // all.
        if (error) code = error->code;
    }
    void updaterError(const UpdateError&, std::function<void()> acknowledge) override { acknowledge(); }
    void downloadFailed(const UpdateItem&, const UpdateError& error) override { code = error.code; }
    void aborted(const UpdateError& error) override { code = error.code; }

    UpdateChoice whenReady = UpdateChoice::install;
    bool leftForQuit = false;
    std::string found;
    bool finished = false;
    long long code = 0;
};

class FeedUpdateEngineTest : public ::testing::Test {
protected:
    FeedUpdateEngineTest() {
        // Points to the test certificate authority before any engine exists, so that the local
        // https server can be accepted.
        qputenv("TOVREL_TEST_CA", QByteArray::fromStdString(test::TestCertificates::shared().ca.string()));
        root = folder.path() / "prefix/lib/tovrel";
        fs::create_directories(root / "versions/1.0.0/bin");
        std::ofstream(root / "versions/1.0.0/bin/tovrel") << "old";
        // The link target is relative, in the same form the tests later expect from the engine:
        // "versions/1.0.0".
        fs::create_directory_symlink("versions/1.0.0", root / "current");
        // Only the path is set. The folder does not exist yet, so the engine has to create it.
        cache = folder.path() / "cache";
    }

    // Serves `archive` signed with the test key (or the given signature) under a feed item.
    void serve(const std::vector<std::uint8_t>& archive, const std::string& version, std::int64_t declared = -1,
               std::string signature = {}) {
        const fs::path file = folder.path() / "served.tar.gz";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
        if (signature.empty()) {
            const fs::path sig = folder.path() / "served.sig";
            // The private test key matches the public key compiled into the test build, which
            // run() hands to the engine. The paths are quoted for the shell.
            const std::string command = "openssl pkeyutl -sign -rawin -inkey '" TOVREL_TEST_DATA_DIR
                                        "/update/test-signing-key.pem' -in '" + file.string() + "' -out '" +
                                        sig.string() + "'";
            // A failed ASSERT leaves only serve(), not the calling test; the routes are then never
            // set.
            ASSERT_EQ(std::system(command.c_str()), 0);
            signature = QByteArray::fromStdString(test::readFile(sig)).toBase64().toStdString();
        }
        // A negative `declared` means the true size. The refusal cases pass the size plus or minus
        // 10 to make the feed disagree with the archive.
        const std::int64_t length = declared >= 0 ? declared : std::int64_t(archive.size());
        const std::string feed =
            "<rss version=\"2.0\" xmlns:tovrel=\"urn:tovrel:update:1\"><channel><item>"
            "<tovrel:version>" + version + "</tovrel:version><tovrel:shortVersion>" + version +
            "</tovrel:shortVersion><description>- Better</description><enclosure url=\"" +
            server.urlText("/a.tar.gz") + "\" length=\"" + std::to_string(length) +
            "\" type=\"application/x-gtar\" tovrel:signature=\"" + signature + "\"/></item></channel></rss>";
        server.setRoutes({{"/feed.xml", {{"body", feed}}}, {"/a.tar.gz", {{"bodyFile", file.string()}}}});
    }

    // One check from start to its end (then `atQuit`); the number of relaunches asked for.
    int run(const std::function<void(FeedUpdateEngine&)>& atQuit = nullptr) {
        // Declared before the engine, whose relaunch callback refers to it, so it is destroyed
        // after the engine.
        int relaunches = 0;
        FeedUpdateEngine engine(FeedUpdateEngine::Setup{
            .feed = server.url("/feed.xml"),
            .publicKey = *UpdateSignature::compiledPublicKey(),
            .tree = UpdateInstallTree(fs::canonical(root)),
            .cacheFolder = cache,
            .runningVersion = "1.0.0",
            .relaunch = [&] { ++relaunches; },
        });
        EXPECT_EQ(engine.start(client), std::nullopt);
        engine.checkForUpdates();
        // Waiting runs the event loop, which the engine's network work needs. Either the cycle
        // ends or a relaunch is asked for; the limit is 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.finished || relaunches > 0; }, 20000));
        // Runs while the engine is still alive and before the count is returned, so a relaunch
        // caused by the quit step would be counted.
        if (atQuit) atQuit(engine);
        return relaunches;
    }

    test::TemporaryFolder folder;
    fs::path root, cache;
    HttpTestServer server{HttpTestServer::Scheme::https};
    Client client;
};

std::vector<std::uint8_t> goodArchive() {
    // The program's content "new" differs from the fixture's "old", so reading it tells which
    // version is live.
    return test::tarball({{"bin", AE_IFDIR}, {"bin/tovrel", AE_IFREG, "new"}, {"share/tovrel/resources/r", AE_IFREG, "r"}});
}

} // namespace

TEST_F(FeedUpdateEngineTest, AGoodArchiveIsSwappedIn) {
    serve(goodArchive(), "2.3.0");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(client.found, "2.3.0");
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.3.0");
    EXPECT_EQ(test::readFile(root / "current/bin/tovrel"), "new");
    // The replaced version stays on disk beside the new one.
    EXPECT_EQ(test::readFile(root / "versions/1.0.0/bin/tovrel"), "old");
    EXPECT_TRUE(fs::is_empty(cache));
    // The cache must be open to its owner only, with no rights for group or others.
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FeedUpdateEngineTest, AnUpdateLeftForQuitGoesInPlaceAtQuitWithoutRelaunch) {
    serve(goodArchive(), "2.3.0");
    client.whenReady = UpdateChoice::dismiss;
    const int relaunches = run([&](FeedUpdateEngine& engine) {
        EXPECT_TRUE(client.leftForQuit);
        // Dismissing only stages the update: the link must not move until the quit step below.
        EXPECT_EQ(fs::read_symlink(root / "current"), "versions/1.0.0");
        engine.installStagedAtQuit();
    });
    EXPECT_EQ(relaunches, 0);
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/2.3.0");
    EXPECT_EQ(test::readFile(root / "current/bin/tovrel"), "new");
}

TEST_F(FeedUpdateEngineTest, StartKeepsTheRunningVersionAndTheOneBeforeIt) {
    // With 1.0.0 running, 0.10.0 is the one before it by number, though as text it would sort
    // below 0.9.0. The higher 1.1.0 goes as well, and so does the leftover staging folder.
    for (const char* version : {"0.8.0", "0.9.0", "0.10.0", "1.1.0", ".staging-1-1"})
        fs::create_directories(root / "versions" / version / "bin");
    // No check is made here; start() alone does the cleanup, so feed, key and relaunch can stay
    // empty.
    FeedUpdateEngine engine(FeedUpdateEngine::Setup{
        .feed = {},
        .publicKey = {},
        .tree = UpdateInstallTree(fs::canonical(root)),
        .cacheFolder = cache,
        .runningVersion = "1.0.0",
        .checkTimer = nullptr,
        .relaunch = nullptr,
    });
    EXPECT_EQ(engine.start(client), std::nullopt);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "versions")) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"0.10.0", "1.0.0"}));
}

TEST_F(FeedUpdateEngineTest, RefusalsLeaveTheTreeAndCacheAsTheyWere) {
    // The value decodes to 64 bytes, the size of a real signature, so it is refused for its
    // content and not its length.
    const std::string wrongSignature = QByteArray(64, 'x').toBase64().toStdString();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        std::int64_t declaredExtra;
        std::string signature;
        long long code;
    };
    // The archives with bad entries carry a valid signature and the right length, so only
    // unpacking can refuse them. The codes separate the stages: 2002 for the length, 2003 for the
    // signature, 3001 for the content.
    const Case cases[] = {
        {"bad signature", goodArchive(), 0, wrongSignature, 2003},
        {"declared too long", goodArchive(), 10, "", 2002},
        {"declared too short", goodArchive(), -10, "", 2002},
        {"parent path", test::tarball({{"bin/tovrel", AE_IFREG, "x"}, {"../evil", AE_IFREG, "x"}}), 0, "", 3001},
        {"absolute path", test::tarball({{"/tmp/evil", AE_IFREG, "x"}}), 0, "", 3001},
        {"symlink out", test::tarball({{"bin/out", AE_IFLNK, "", "../../../.."}}), 0, "", 3001},
        {"device node", test::tarball({{"bin/null", AE_IFCHR}}), 0, "", 3001},
    };
    // One snapshot serves all cases, because each must leave the tree unchanged for the next.
    const auto before = snapshot(root);
    for (const auto& c : cases) {
        // Without a fresh client, `finished` would still be true from the last case and run()
        // would stop waiting at once.
        client = Client{};
        serve(c.archive, "2.3.0", std::int64_t(c.archive.size()) + c.declaredExtra, c.signature);
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_EQ(client.code, c.code) << c.what;
        EXPECT_EQ(snapshot(root), before) << c.what;
        EXPECT_TRUE(fs::is_empty(cache)) << c.what;
    }
}

TEST_F(FeedUpdateEngineTest, ADowngradeIsNoUpdateAndNothingIsFetched) {
    serve(goodArchive(), "0.9.0");
    const auto before = snapshot(root);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(client.code, 1001);
    EXPECT_EQ(snapshot(root), before);
    // The feed itself is requested, but the archive must never be.
    for (const auto& request : server.requests()) EXPECT_NE(request["path"], "/a.tar.gz");
}
