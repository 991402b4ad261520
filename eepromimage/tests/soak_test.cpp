// The link under injected line faults, a few seeds of every fault class: each run ends with
// exactly the right bytes or with one of the link's messages, never with other bytes taken for a
// good transfer. linkbench --soak runs many more seeds.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "soak.h"
#include "testsupport.h"

using namespace eepromtest;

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
    // A slow-lossy run takes a minute or more.
    const unsigned seeds = GetParam() == linksoak::FaultClass::SlowLossy ? 1 : 3;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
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

INSTANTIATE_TEST_SUITE_P(Classes, LinkSoak, ::testing::ValuesIn(linksoak::allClasses()),
                         [](const ::testing::TestParamInfo<linksoak::FaultClass>& info) {
                             std::string name = linksoak::className(info.param);
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

}  // namespace
