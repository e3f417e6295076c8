#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

// One QApplication for the whole test program, made after main has started and before the first
// test; the platform plug-in (offscreen) comes from QT_QPA_PLATFORM.
class CQtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { m_pApplication = std::make_unique<QApplication>(m_nArgc, m_argv); }
    void TearDown() override { m_pApplication.reset(); }

private:
    int m_nArgc = 1;
    char m_szName[16] = "voip_app_test";
    char* m_argv[2] = {m_szName, nullptr};
    std::unique_ptr<QApplication> m_pApplication;
};

[[maybe_unused]] testing::Environment* const g_pQtEnvironment =
    testing::AddGlobalTestEnvironment(new CQtApplicationEnvironment);

}  // namespace
