#include "WindowFixture.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace zarvok::test {

void WriteFile(const std::string& path, std::int64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string block(4096, '\0');
    for (std::int64_t done = 0; done < size;) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(4096, size - done));
        for (std::size_t i = 0; i < count; ++i)
            block[i] =
                static_cast<char>((done + static_cast<std::int64_t>(i)) * 7 / 3 + (done >> 12));
        out.write(block.data(), static_cast<std::streamsize>(count));
        done += static_cast<std::int64_t>(count);
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CurrentDirectory::CurrentDirectory(const std::string& path) {
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
    EXPECT_EQ(chdir(path.c_str()), 0);
}

CurrentDirectory::~CurrentDirectory() {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
}

WindowTest::WindowTest() {
    inFolder_ = std::make_unique<CurrentDirectory>(folder_.path().toStdString());
}

WindowTest::~WindowTest() {
    form_.reset();
    inFolder_.reset();
}

TForm1& WindowTest::Create(const std::vector<std::string>& arguments, DesktopIntegration* desktop) {
    form_ = std::make_unique<TForm1>(dialogs_, files_);
    form_->FormCreate(arguments, desktop);
    return *form_;
}

std::string WindowTest::Path(const std::string& name) const {
    return folder_.path().toStdString() + "/" + name;
}

} // namespace zarvok::test
