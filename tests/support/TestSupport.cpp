#include "support/TestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tovrel::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path dataPath(const std::string& relative) {
    std::filesystem::path base(TOVREL_TEST_DATA_DIR);
    return relative.empty() ? base : base / relative;
}

} // namespace tovrel::test
