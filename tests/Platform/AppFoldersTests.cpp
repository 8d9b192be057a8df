/*
 * Checks how environment variables become the config, data and cache folders, with
 * fixedEnvironment supplying the variables in place of the real ones. An XDG variable counts only
 * if it holds an absolute path; otherwise the default below HOME is used. The program's own
 * folders are these base folders with the identifier added.
 */
#include "Platform/XdgAppFolders.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(XdgAppFolders, ResolvesTheBaseFoldersFromTheEnvironment) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        const char *config, *data, *cache;
    } cases[] = {
        {"all set",
         {{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "/x/config"},
          {"XDG_DATA_HOME", "/x/data"},
          {"XDG_CACHE_HOME", "/x/cache/"}},
         "/x/config",
         "/x/data",
         "/x/cache/"},
        {"none set", {{"HOME", "/home/u"}}, "/home/u/.config", "/home/u/.local/share", "/home/u/.cache"},
        {"empty values fall back",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}},
         "/home/u/.config",
         "/home/u/.local/share",
         "/home/u/.cache"},
        {"relative values are ignored",
         {{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "config"},
          {"XDG_DATA_HOME", "./data"},
          {"XDG_CACHE_HOME", "/abs/cache"}},
         "/home/u/.config",
         "/home/u/.local/share",
         "/abs/cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XdgAppFolders folders("com.tovrel.Tovrel.dev", fixedEnvironment(c.environment));
        EXPECT_EQ(folders.configHome(), std::filesystem::path(c.config).lexically_normal());
        EXPECT_EQ(folders.dataHome(), std::filesystem::path(c.data).lexically_normal());
        // Normalizing keeps a trailing slash and path comparison notices it, so "/x/cache/" has to
        // come back with its slash.
        EXPECT_EQ(folders.cacheHome(), std::filesystem::path(c.cache).lexically_normal());
    }
}

TEST(XdgAppFolders, ProgramFoldersAreNamedByTheIdentifier) {
    XdgAppFolders folders("com.tovrel.Tovrel", fixedEnvironment({{"HOME", "/home/u"}}));
    EXPECT_EQ(folders.config(), "/home/u/.config/com.tovrel.Tovrel");
    EXPECT_EQ(folders.data(), "/home/u/.local/share/com.tovrel.Tovrel");
    EXPECT_EQ(folders.cache(), "/home/u/.cache/com.tovrel.Tovrel");
}

TEST(XdgAppFolders, WithoutHomeTheAccountsHomeIsUsed) {
    XdgAppFolders folders("id", fixedEnvironment({}));
    // The account's home differs between machines, so only the form of the result is checked: an
    // absolute path that ends in the default folder's name.
    EXPECT_TRUE(folders.configHome().is_absolute());
    EXPECT_EQ(folders.configHome().filename(), ".config");
}

} // namespace
} // namespace tovrel
