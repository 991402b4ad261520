// The link under injected line faults, a few seeds of every fault class: each run ends with
// exactly the right bytes or with one of the link's messages, never with other bytes taken for a
// good transfer. linkbench --soak runs many more seeds.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soak.h"
#include "testsupport.h"

using namespace eepromtest;

namespace linksoak {

void PrintTo(FaultClass c, std::ostream* os)
{
    *os << className(c);
}

}  // namespace linksoak

namespace {

const std::set<std::string> kLinkMessages = {
    "Не получен ответ от программатора.",
    "Ошибка выполнения команды запроса версии программатора!!!",
    "Ошибка выполнения команды чтения сектора EEPROM!!!",
    "Ошибка выполнения команды установки адреса и типа EEPROM!!!",
    "Ошибка выполнения команды записи сектора EEPROM!!!",
    "Ошибка чтения сектора карты памяти устройства!!!",
    "Ошибка верификации записи карты памяти!!!",
    "Несовпадение контрольной суммы!!!",
};

class LinkSoak : public RegistryTest, public ::testing::WithParamInterface<linksoak::FaultClass> {};

TEST_P(LinkSoak, RightBytesOrALinkMessage)
{
    linksoak::Tally tally;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const linksoak::Run run = linksoak::makeRun(GetParam(), seed);
        const linksoak::Outcome outcome = linksoak::execute(run, kPort);
        tally.add(outcome);
        EXPECT_FALSE(outcome.wrongImage) << run.describe();
        if (!outcome.success) {
            EXPECT_TRUE(kLinkMessages.count(outcome.message)) << run.describe() << ": " << outcome.message;
        }
    }
    RecordProperty("tally", tally.text());
    std::printf("%s", tally.text().c_str());
}

// Every class but the slow one, whose runs take up to a few minutes.
std::vector<linksoak::FaultClass> quickClasses()
{
    std::vector<linksoak::FaultClass> classes;
    for (linksoak::FaultClass c : linksoak::allClasses())
        if (c != linksoak::FaultClass::SlowLossy)
            classes.push_back(c);
    return classes;
}

INSTANTIATE_TEST_SUITE_P(Classes, LinkSoak, ::testing::ValuesIn(quickClasses()),
                         [](const ::testing::TestParamInfo<linksoak::FaultClass>& info) {
                             std::string name = linksoak::className(info.param);
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// Slow-lossy runs in which copies are sent again and owed (a read of two sectors and a write
// with its read-back, each taking about twice the time of its commands): each must end with
// exactly the right bytes, in the image and on the device, never with a message or other bytes.
class SlowLossySoak : public RegistryTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SlowLossySoak, CopiesOwedEndInExactlyTheRightBytes)
{
    const linksoak::Run run = linksoak::makeRun(linksoak::FaultClass::SlowLossy, GetParam());
    const linksoak::Outcome outcome = linksoak::execute(run, kPort);
    EXPECT_EQ(outcome.message, "") << run.describe();
    EXPECT_TRUE(outcome.success) << run.describe();
    EXPECT_FALSE(outcome.wrongImage) << run.describe();
}

// Named by the seed.
INSTANTIATE_TEST_SUITE_P(Seeds, SlowLossySoak, ::testing::Values(5u, 6u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return std::to_string(info.param); });

}  // namespace
