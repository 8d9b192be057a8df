/*
 * Checks which links the policy accepts, first against a host list passed in and then against the
 * build's own list.
 */
#include "Services/Notifications/LinkPolicy.h"

#include <gtest/gtest.h>

using tovrel::LinkPolicy::allows;

// Subdomains pass because the match ends at a dot: www and m are accepted, while a listed name
// that is merely the tail of a longer word, or is followed by another domain, is not. Upper case
// is refused and not folded, and a non-ASCII path must arrive percent-encoded.
TEST(LinkPolicy, AllowsPlainHttpsLinksOnListedHostsOnly) {
    std::vector<std::string> hosts{"tovrel.example", "instagram.com", "youtube.com", "youtu.be"};
    // The prefix is 17 characters long, so the whole link is exactly 300, the longest accepted.
    std::string longPath = "https://youtu.be/" + std::string(300 - 17, 'a');
    struct Case {
        std::string link;
        bool allowed;
    } cases[] = {
        {"https://youtu.be/abc", true},
        {"https://tovrel.example", true},
        {"https://www.youtube.com/watch?v=abc&t=10#x", true},
        {"https://m.instagram.com/tovrel/", true},
        {longPath, true},
        {longPath + "b", false}, // 301 units
        {"https://notyoutube.com/", false},
        {"https://youtube.com.evil.example/", false},
        {"https://YouTube.com/", false},
        {"HTTPS://youtube.com/", false},
        {"https://youtube.com:443/", false},
        {"https://user@youtube.com/", false},
        {"https://user:pw@youtube.com/", false},
        {"https://youtube.com/a b", false},
        {"https://youtube.com/a\tb", false},
        {"https://youtube.com?q=1", false},
        {"http://youtube.com/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"https://", false},
        {"https:///path", false},
        {"https://youtube.com/%zz", false},
        {"https://youtube.com/a\"b", false},
        {"https://youtube.com/a<b>", false},
        {"https://youtube.com/caf\xC3\xA9", false},
        {"https://youtube.com/%C3%A9", true},
        {" https://youtube.com/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allows(c.link, hosts), c.allowed) << c.link;
    }
}

TEST(LinkPolicy, TheBuildsListEndsWithTheSocialHosts) {
    const auto& hosts = tovrel::LinkPolicy::allowedHosts();
    // Stops the test before end() - 3 could step outside a shorter list. The check is on the tail,
    // so hosts may be added in front of these three but not after them.
    ASSERT_GE(hosts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(hosts.end() - 3, hosts.end()),
              (std::vector<std::string>{"instagram.com", "youtube.com", "youtu.be"}));
    EXPECT_TRUE(allows("https://youtu.be/x"));
}
