/*
 * Gives each parameter-set key and value text one named constant, so the host and every device
 * component spell it the same way. Each constant is a TParameterKey_ holding a view over its
 * literal. It turns into a BStr where a parameter-set call wants one, and into a QString for
 * widgets. Two keys compare equal when their texts match. The array All repeats all 261 constants
 * in declaration order, for code that must visit every key.
 */
#pragma once
// Parameter-set keys and value texts shared by the host and every device component. A stored .tsl
// file stays readable only while these texts stay exactly as they are, misspellings included.
// The constants are compile-time text views, so references to them are valid for the whole run
// (an edit may keep references to its keys).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

#include "platform/com/bstr.h"

// Owns no storage: the view points at a string literal, which lives for the whole run, so a key
// may be copied freely or held by reference without copying its text.
struct TParameterKey_ {
    // Not assumed to end in a terminator. Both conversions below pass data() together with size(),
    // so each yields exactly the characters of the view.
    std::u16string_view text;

    // Implicit, so a key can be passed straight where a BStr is wanted, as in
    // put_ParameterValue(key, value). Each conversion first copies the text into a new
    // std::u16string, so it allocates on every use.
    operator platform::com::BStr() const { return platform::com::BStr(std::u16string(text)); }
    // The cast is needed because the view counts in the unsigned std::size_t and QString takes the
    // signed qsizetype. Date.toQString() gives the four characters "Date".
    QString toQString() const { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
    // Defaulted, so it compares the views by content, not by address. One equals any
    // TParameterKey_ built from u"1", and two constants declared with the same text would compare
    // equal.
    constexpr bool operator==(const TParameterKey_&) const = default;
};

namespace NParameterKeys_ {
// Declaration order here is the order of All. A new key needs an entry there in the same place and
// the count 261 raised. More initializers than 261 make All fail to compile, and a count raised
// with no new entry leaves an empty key at the end.
inline constexpr TParameterKey_ Date{u"Date"};
inline constexpr TParameterKey_ ProgMode{u"ProgMode"};
// The test device module writes its tag under this same text as a literal in SaveToParamVault and
// names it as tagKey in its table, so those literals must stay equal to this text.
inline constexpr TParameterKey_ Transmitter{u"Transmitter"};
// A descriptor whose flags carry DeviceFlag_MeNotesKey (2) keeps its notes under this key instead
// of NotesText. The test device's flags 3 include that bit.
inline constexpr TParameterKey_ meNotes{u"meNotes"};
// The mdFreq run is in text order, not numeric order: 1, 11 to 15, then 2, 21 to 25, and All keeps
// it. The seventh key of the run is mdFreq2. There is no mdFreq3 to mdFreq10, so a loop over
// single digits finds only two of these.
inline constexpr TParameterKey_ mdFreq1{u"mdFreq1"};
inline constexpr TParameterKey_ mdFreq11{u"mdFreq11"};
inline constexpr TParameterKey_ mdFreq12{u"mdFreq12"};
inline constexpr TParameterKey_ mdFreq13{u"mdFreq13"};
inline constexpr TParameterKey_ mdFreq14{u"mdFreq14"};
inline constexpr TParameterKey_ mdFreq15{u"mdFreq15"};
inline constexpr TParameterKey_ mdFreq2{u"mdFreq2"};
inline constexpr TParameterKey_ mdFreq21{u"mdFreq21"};
inline constexpr TParameterKey_ mdFreq22{u"mdFreq22"};
inline constexpr TParameterKey_ mdFreq23{u"mdFreq23"};
inline constexpr TParameterKey_ mdFreq24{u"mdFreq24"};
inline constexpr TParameterKey_ mdFreq25{u"mdFreq25"};
// Texts are compared whole by operator==, so ceBlocking and mdBlocking are different keys even
// though they share the tail "Blocking".
inline constexpr TParameterKey_ ceStation{u"ceStation"};
inline constexpr TParameterKey_ ceObject{u"ceObject"};
inline constexpr TParameterKey_ ceNumSending{u"ceNumSending"};
inline constexpr TParameterKey_ ceIntervalSending{u"ceIntervalSending"};
inline constexpr TParameterKey_ ceBlocking{u"ceBlocking"};
inline constexpr TParameterKey_ ceIntervalAutoTest{u"ceIntervalAutoTest"};
// mdKZ and mdNR each run from 1 to 5 with no gap, so every text from "mdKZ1" to "mdKZ5" and from
// "mdNR1" to "mdNR5" has a constant.
inline constexpr TParameterKey_ mdKZ1{u"mdKZ1"};
inline constexpr TParameterKey_ mdKZ2{u"mdKZ2"};
inline constexpr TParameterKey_ mdKZ3{u"mdKZ3"};
inline constexpr TParameterKey_ mdKZ4{u"mdKZ4"};
inline constexpr TParameterKey_ mdKZ5{u"mdKZ5"};
inline constexpr TParameterKey_ mdNR1{u"mdNR1"};
inline constexpr TParameterKey_ mdNR2{u"mdNR2"};
inline constexpr TParameterKey_ mdNR3{u"mdNR3"};
inline constexpr TParameterKey_ mdNR4{u"mdNR4"};
inline constexpr TParameterKey_ mdNR5{u"mdNR5"};
// Three of these four share a tail with the cbFreq keys below (BatteryLow, ManualTest, AutoTest).
// mdBlocking has no cbFreq key with the same tail.
inline constexpr TParameterKey_ mdBatteryLow{u"mdBatteryLow"};
inline constexpr TParameterKey_ mdManualTest{u"mdManualTest"};
inline constexpr TParameterKey_ mdAutoTest{u"mdAutoTest"};
inline constexpr TParameterKey_ mdBlocking{u"mdBlocking"};
// cbFreq runs from 1 to 5 without a gap, unlike the cbOff, cbDef, ceDelay, cbDelay and ceFilt runs
// that follow.
inline constexpr TParameterKey_ cbFreq1{u"cbFreq1"};
inline constexpr TParameterKey_ cbFreq2{u"cbFreq2"};
inline constexpr TParameterKey_ cbFreq3{u"cbFreq3"};
inline constexpr TParameterKey_ cbFreq4{u"cbFreq4"};
inline constexpr TParameterKey_ cbFreq5{u"cbFreq5"};
inline constexpr TParameterKey_ cbFreqBatteryLow{u"cbFreqBatteryLow"};
inline constexpr TParameterKey_ cbFreqManualTest{u"cbFreqManualTest"};
inline constexpr TParameterKey_ cbFreqAutoTest{u"cbFreqAutoTest"};
// These runs hold 1, 2, 3 and 5 but no 4, and the same gap holds for cbDef, ceDelay, cbDelay and
// ceFilt. A name built as "cbOff" plus the digit 4 matches no constant here. Each run therefore
// has four keys, not five.
inline constexpr TParameterKey_ cbOff1{u"cbOff1"};
inline constexpr TParameterKey_ cbOff2{u"cbOff2"};
inline constexpr TParameterKey_ cbOff3{u"cbOff3"};
inline constexpr TParameterKey_ cbOff5{u"cbOff5"};
inline constexpr TParameterKey_ cbDef1{u"cbDef1"};
inline constexpr TParameterKey_ cbDef2{u"cbDef2"};
inline constexpr TParameterKey_ cbDef3{u"cbDef3"};
inline constexpr TParameterKey_ cbDef5{u"cbDef5"};
inline constexpr TParameterKey_ ceDelay1{u"ceDelay1"};
inline constexpr TParameterKey_ ceDelay2{u"ceDelay2"};
inline constexpr TParameterKey_ ceDelay3{u"ceDelay3"};
inline constexpr TParameterKey_ ceDelay5{u"ceDelay5"};
// The one delay key without a digit. It sits between the ceDelay and cbDelay runs, and All keeps
// it there.
inline constexpr TParameterKey_ ceExitDelay{u"ceExitDelay"};
inline constexpr TParameterKey_ cbDelay1{u"cbDelay1"};
inline constexpr TParameterKey_ cbDelay2{u"cbDelay2"};
inline constexpr TParameterKey_ cbDelay3{u"cbDelay3"};
inline constexpr TParameterKey_ cbDelay5{u"cbDelay5"};
inline constexpr TParameterKey_ ceFilt1{u"ceFilt1"};
inline constexpr TParameterKey_ ceFilt2{u"ceFilt2"};
inline constexpr TParameterKey_ ceFilt3{u"ceFilt3"};
inline constexpr TParameterKey_ ceFilt5{u"ceFilt5"};
// Direct, True and False are compared character for character like any key, so "true" in lower
// case does not equal True.
inline constexpr TParameterKey_ Direct{u"Direct"};
inline constexpr TParameterKey_ True{u"True"};
inline constexpr TParameterKey_ False{u"False"};
// The frequency keys come as First and Second pairs, but only the second frequency has a UsingFlag
// key. "FirstFrequencyUsingFlag" is not a text here.
inline constexpr TParameterKey_ SecondFrequencyUsingFlag{u"SecondFrequencyUsingFlag"};
inline constexpr TParameterKey_ FirstFrequencyNumericalValue{u"FirstFrequencyNumericalValue"};
inline constexpr TParameterKey_ SecondFrequencyNumericalValue{u"SecondFrequencyNumericalValue"};
inline constexpr TParameterKey_ FirstFrequencyHEXCode{u"FirstFrequencyHEXCode"};
inline constexpr TParameterKey_ SecondFrequencyHEXCode{u"SecondFrequencyHEXCode"};
inline constexpr TParameterKey_ FramesNumber{u"FramesNumber"};
inline constexpr TParameterKey_ InitiallyConnected{u"InitiallyConnected"};
inline constexpr TParameterKey_ InitiallyDisconnected{u"InitiallyDisconnected"};
// As constants these are single digits: One.toQString() gives "1". No other constant has either
// text, so equality with One or Two cannot match a named key.
inline constexpr TParameterKey_ One{u"1"};  // value text "1"
inline constexpr TParameterKey_ Two{u"2"};  // value text "2"
// Used for notes when the descriptor's DeviceFlag_MeNotesKey bit (2) is clear. Otherwise meNotes
// is used.
inline constexpr TParameterKey_ NotesText{u"NotesText"};
inline constexpr TParameterKey_ DeviceType{u"DeviceType"};
inline constexpr TParameterKey_ CentralStationFormat{u"CentralStationFormat"};
inline constexpr TParameterKey_ PackagesNumber{u"PackagesNumber"};
inline constexpr TParameterKey_ PackagesInterval{u"PackagesInterval"};
inline constexpr TParameterKey_ AutoTestInterval{u"AutoTestInterval"};
// The touch-memory keys spell their ordinals as words, First to Sixth, not digits. There is one
// Master serial number and six numbered ones, while the area keys stop at six with no Master area.
inline constexpr TParameterKey_ MasterTouchMemoryKeySerialNumber{u"MasterTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ FirstTouchMemoryKeySerialNumber{u"FirstTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ SecondTouchMemoryKeySerialNumber{u"SecondTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ ThirdTouchMemoryKeySerialNumber{u"ThirdTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ FourthTouchMemoryKeySerialNumber{u"FourthTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ FifthTouchMemoryKeySerialNumber{u"FifthTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ SixthTouchMemoryKeySerialNumber{u"SixthTouchMemoryKeySerialNumber"};
inline constexpr TParameterKey_ FirstTouchMemoryKeyArea{u"FirstTouchMemoryKeyArea"};
inline constexpr TParameterKey_ SecondTouchMemoryKeyArea{u"SecondTouchMemoryKeyArea"};
inline constexpr TParameterKey_ ThirdTouchMemoryKeyArea{u"ThirdTouchMemoryKeyArea"};
inline constexpr TParameterKey_ FourthTouchMemoryKeyArea{u"FourthTouchMemoryKeyArea"};
inline constexpr TParameterKey_ FifthTouchMemoryKeyArea{u"FifthTouchMemoryKeyArea"};
inline constexpr TParameterKey_ SixthTouchMemoryKeyArea{u"SixthTouchMemoryKeyArea"};
// Each zone attribute has one constant for each of four zones, ordinals spelled First to Fourth.
// An ArmDisarmZone variant exists only for VibrtinCriterio and Filter.
inline constexpr TParameterKey_ FirstZoneInitialState{u"FirstZoneInitialState"};
inline constexpr TParameterKey_ SecondZoneInitialState{u"SecondZoneInitialState"};
inline constexpr TParameterKey_ ThirdZoneInitialState{u"ThirdZoneInitialState"};
inline constexpr TParameterKey_ FourthZoneInitialState{u"FourthZoneInitialState"};
// The spelling "Vibrtin" recurs in the event-code keys below, and "Devibrtin" in their
// counterparts. A search for the dictionary spelling finds none of these keys.
inline constexpr TParameterKey_ FirstZoneVibrtinCriterio{u"FirstZoneVibrtinCriterio"};
inline constexpr TParameterKey_ SecondZoneVibrtinCriterio{u"SecondZoneVibrtinCriterio"};
inline constexpr TParameterKey_ ThirdZoneVibrtinCriterio{u"ThirdZoneVibrtinCriterio"};
inline constexpr TParameterKey_ FourthZoneVibrtinCriterio{u"FourthZoneVibrtinCriterio"};
inline constexpr TParameterKey_ ArmDisarmZoneVibrtinCriterio{u"ArmDisarmZoneVibrtinCriterio"};
inline constexpr TParameterKey_ FirstZone24HourFlag{u"FirstZone24HourFlag"};
inline constexpr TParameterKey_ SecondZone24HourFlag{u"SecondZone24HourFlag"};
inline constexpr TParameterKey_ ThirdZone24HourFlag{u"ThirdZone24HourFlag"};
inline constexpr TParameterKey_ FourthZone24HourFlag{u"FourthZone24HourFlag"};
inline constexpr TParameterKey_ FirstZoneEntranceDelay{u"FirstZoneEntranceDelay"};
inline constexpr TParameterKey_ SecondZoneEntranceDelay{u"SecondZoneEntranceDelay"};
inline constexpr TParameterKey_ ThirdZoneEntranceDelay{u"ThirdZoneEntranceDelay"};
inline constexpr TParameterKey_ FourthZoneEntranceDelay{u"FourthZoneEntranceDelay"};
inline constexpr TParameterKey_ FirstZoneExitDelay{u"FirstZoneExitDelay"};
inline constexpr TParameterKey_ SecondZoneExitDelay{u"SecondZoneExitDelay"};
inline constexpr TParameterKey_ ThirdZoneExitDelay{u"ThirdZoneExitDelay"};
inline constexpr TParameterKey_ FourthZoneExitDelay{u"FourthZoneExitDelay"};
inline constexpr TParameterKey_ FirstZoneFilter{u"FirstZoneFilter"};
inline constexpr TParameterKey_ SecondZoneFilter{u"SecondZoneFilter"};
inline constexpr TParameterKey_ ThirdZoneFilter{u"ThirdZoneFilter"};
inline constexpr TParameterKey_ FourthZoneFilter{u"FourthZoneFilter"};
inline constexpr TParameterKey_ ArmDisarmZoneFilter{u"ArmDisarmZoneFilter"};
// For each zone event the four Code keys come first, then the four Frequency keys. The same
// Code-then-Frequency grouping repeats for Retreat, Vibrtin and Devibrtin.
inline constexpr TParameterKey_ FirstZoneAlarmEventCode{u"FirstZoneAlarmEventCode"};
inline constexpr TParameterKey_ SecondZoneAlarmEventCode{u"SecondZoneAlarmEventCode"};
inline constexpr TParameterKey_ ThirdZoneAlarmEventCode{u"ThirdZoneAlarmEventCode"};
inline constexpr TParameterKey_ FourthZoneAlarmEventCode{u"FourthZoneAlarmEventCode"};
inline constexpr TParameterKey_ FirstZoneAlarmEventFrequency{u"FirstZoneAlarmEventFrequency"};
inline constexpr TParameterKey_ SecondZoneAlarmEventFrequency{u"SecondZoneAlarmEventFrequency"};
inline constexpr TParameterKey_ ThirdZoneAlarmEventFrequency{u"ThirdZoneAlarmEventFrequency"};
inline constexpr TParameterKey_ FourthZoneAlarmEventFrequency{u"FourthZoneAlarmEventFrequency"};
inline constexpr TParameterKey_ FirstZoneRetreatEventCode{u"FirstZoneRetreatEventCode"};
inline constexpr TParameterKey_ SecondZoneRetreatEventCode{u"SecondZoneRetreatEventCode"};
inline constexpr TParameterKey_ ThirdZoneRetreatEventCode{u"ThirdZoneRetreatEventCode"};
inline constexpr TParameterKey_ FourthZoneRetreatEventCode{u"FourthZoneRetreatEventCode"};
inline constexpr TParameterKey_ FirstZoneRetreatEventFrequency{u"FirstZoneRetreatEventFrequency"};
inline constexpr TParameterKey_ SecondZoneRetreatEventFrequency{u"SecondZoneRetreatEventFrequency"};
inline constexpr TParameterKey_ ThirdZoneRetreatEventFrequency{u"ThirdZoneRetreatEventFrequency"};
inline constexpr TParameterKey_ FourthZoneRetreatEventFrequency{u"FourthZoneRetreatEventFrequency"};
inline constexpr TParameterKey_ FirstZoneVibrtinEventCode{u"FirstZoneVibrtinEventCode"};
inline constexpr TParameterKey_ SecondZoneVibrtinEventCode{u"SecondZoneVibrtinEventCode"};
inline constexpr TParameterKey_ ThirdZoneVibrtinEventCode{u"ThirdZoneVibrtinEventCode"};
inline constexpr TParameterKey_ FourthZoneVibrtinEventCode{u"FourthZoneVibrtinEventCode"};
inline constexpr TParameterKey_ FirstZoneVibrtinEventFrequency{u"FirstZoneVibrtinEventFrequency"};
inline constexpr TParameterKey_ SecondZoneVibrtinEventFrequency{u"SecondZoneVibrtinEventFrequency"};
inline constexpr TParameterKey_ ThirdZoneVibrtinEventFrequency{u"ThirdZoneVibrtinEventFrequency"};
inline constexpr TParameterKey_ FourthZoneVibrtinEventFrequency{u"FourthZoneVibrtinEventFrequency"};
inline constexpr TParameterKey_ FirstZoneDevibrtinEventCode{u"FirstZoneDevibrtinEventCode"};
inline constexpr TParameterKey_ SecondZoneDevibrtinEventCode{u"SecondZoneDevibrtinEventCode"};
inline constexpr TParameterKey_ ThirdZoneDevibrtinEventCode{u"ThirdZoneDevibrtinEventCode"};
inline constexpr TParameterKey_ FourthZoneDevibrtinEventCode{u"FourthZoneDevibrtinEventCode"};
inline constexpr TParameterKey_ FirstZoneDevibrtinEventFrequency{u"FirstZoneDevibrtinEventFrequency"};
inline constexpr TParameterKey_ SecondZoneDevibrtinEventFrequency{u"SecondZoneDevibrtinEventFrequency"};
inline constexpr TParameterKey_ ThirdZoneDevibrtinEventFrequency{u"ThirdZoneDevibrtinEventFrequency"};
inline constexpr TParameterKey_ FourthZoneDevibrtinEventFrequency{u"FourthZoneDevibrtinEventFrequency"};
// The zone keys stop at Fourth, while the area keys below stop at Second. So a zone-to-area lookup
// has four zone texts but only two area prefixes.
inline constexpr TParameterKey_ FirstZoneArea{u"FirstZoneArea"};
inline constexpr TParameterKey_ SecondZoneArea{u"SecondZoneArea"};
inline constexpr TParameterKey_ ThirdZoneArea{u"ThirdZoneArea"};
inline constexpr TParameterKey_ FourthZoneArea{u"FourthZoneArea"};
// Like SecondFrequencyUsingFlag, this flag exists only for the second area. "FirstAreaUsingFlag"
// is not a text here.
inline constexpr TParameterKey_ SecondAreaUsingFlag{u"SecondAreaUsingFlag"};
inline constexpr TParameterKey_ FirstAreaObjectNumber{u"FirstAreaObjectNumber"};
inline constexpr TParameterKey_ SecondAreaObjectNumber{u"SecondAreaObjectNumber"};
// For each area event, the First and Second Code keys come first, then the First and Second
// Frequency keys. The pattern holds down to SeizureGroupArrival.
inline constexpr TParameterKey_ FirstAreaArmEventCode{u"FirstAreaArmEventCode"};
inline constexpr TParameterKey_ SecondAreaArmEventCode{u"SecondAreaArmEventCode"};
inline constexpr TParameterKey_ FirstAreaArmEventFrequency{u"FirstAreaArmEventFrequency"};
inline constexpr TParameterKey_ SecondAreaArmEventFrequency{u"SecondAreaArmEventFrequency"};
inline constexpr TParameterKey_ FirstAreaDisarmEventCode{u"FirstAreaDisarmEventCode"};
inline constexpr TParameterKey_ SecondAreaDisarmEventCode{u"SecondAreaDisarmEventCode"};
inline constexpr TParameterKey_ FirstAreaDisarmEventFrequency{u"FirstAreaDisarmEventFrequency"};
inline constexpr TParameterKey_ SecondAreaDisarmEventFrequency{u"SecondAreaDisarmEventFrequency"};
inline constexpr TParameterKey_ FirstAreaVibrtinEventCode{u"FirstAreaVibrtinEventCode"};
inline constexpr TParameterKey_ SecondAreaVibrtinEventCode{u"SecondAreaVibrtinEventCode"};
inline constexpr TParameterKey_ FirstAreaVibrtinEventFrequency{u"FirstAreaVibrtinEventFrequency"};
inline constexpr TParameterKey_ SecondAreaVibrtinEventFrequency{u"SecondAreaVibrtinEventFrequency"};
inline constexpr TParameterKey_ FirstAreaDevibrtinEventCode{u"FirstAreaDevibrtinEventCode"};
inline constexpr TParameterKey_ SecondAreaDevibrtinEventCode{u"SecondAreaDevibrtinEventCode"};
inline constexpr TParameterKey_ FirstAreaDevibrtinEventFrequency{u"FirstAreaDevibrtinEventFrequency"};
inline constexpr TParameterKey_ SecondAreaDevibrtinEventFrequency{u"SecondAreaDevibrtinEventFrequency"};
inline constexpr TParameterKey_ FirstAreaPowerCessationEventCode{u"FirstAreaPowerCessationEventCode"};
inline constexpr TParameterKey_ SecondAreaPowerCessationEventCode{u"SecondAreaPowerCessationEventCode"};
inline constexpr TParameterKey_ FirstAreaPowerCessationEventFrequency{u"FirstAreaPowerCessationEventFrequency"};
inline constexpr TParameterKey_ SecondAreaPowerCessationEventFrequency{u"SecondAreaPowerCessationEventFrequency"};
inline constexpr TParameterKey_ FirstAreaPowerRecommencementEventCode{u"FirstAreaPowerRecommencementEventCode"};
inline constexpr TParameterKey_ SecondAreaPowerRecommencementEventCode{u"SecondAreaPowerRecommencementEventCode"};
inline constexpr TParameterKey_ FirstAreaPowerRecommencementEventFrequency{u"FirstAreaPowerRecommencementEventFrequency"};
inline constexpr TParameterKey_ SecondAreaPowerRecommencementEventFrequency{u"SecondAreaPowerRecommencementEventFrequency"};
inline constexpr TParameterKey_ FirstAreaAccumulatorDischargingEventCode{u"FirstAreaAccumulatorDischargingEventCode"};
inline constexpr TParameterKey_ SecondAreaAccumulatorDischargingEventCode{u"SecondAreaAccumulatorDischargingEventCode"};
inline constexpr TParameterKey_ FirstAreaAccumulatorDischargingEventFrequency{u"FirstAreaAccumulatorDischargingEventFrequency"};
inline constexpr TParameterKey_ SecondAreaAccumulatorDischargingEventFrequency{u"SecondAreaAccumulatorDischargingEventFrequency"};
inline constexpr TParameterKey_ FirstAreaAccumulatorChargingEventCode{u"FirstAreaAccumulatorChargingEventCode"};
inline constexpr TParameterKey_ SecondAreaAccumulatorChargingEventCode{u"SecondAreaAccumulatorChargingEventCode"};
inline constexpr TParameterKey_ FirstAreaAccumulatorChargingEventFrequency{u"FirstAreaAccumulatorChargingEventFrequency"};
inline constexpr TParameterKey_ SecondAreaAccumulatorChargingEventFrequency{u"SecondAreaAccumulatorChargingEventFrequency"};
inline constexpr TParameterKey_ FirstAreaAutoTestEventCode{u"FirstAreaAutoTestEventCode"};
inline constexpr TParameterKey_ SecondAreaAutoTestEventCode{u"SecondAreaAutoTestEventCode"};
inline constexpr TParameterKey_ FirstAreaAutoTestEventFrequency{u"FirstAreaAutoTestEventFrequency"};
inline constexpr TParameterKey_ SecondAreaAutoTestEventFrequency{u"SecondAreaAutoTestEventFrequency"};
inline constexpr TParameterKey_ FirstAreaManualTestEventCode{u"FirstAreaManualTestEventCode"};
inline constexpr TParameterKey_ SecondAreaManualTestEventCode{u"SecondAreaManualTestEventCode"};
inline constexpr TParameterKey_ FirstAreaManualTestEventFrequency{u"FirstAreaManualTestEventFrequency"};
inline constexpr TParameterKey_ SecondAreaManualTestEventFrequency{u"SecondAreaManualTestEventFrequency"};
// These texts repeat "EventCode" before their own suffix, giving "...ArrivalEventCodeEventCode"
// and "...ArrivalEventCodeEventFrequency". A name built as "FirstAreaSeizureGroupArrival" plus
// "EventCode" matches no constant.
inline constexpr TParameterKey_ FirstAreaSeizureGroupArrivalEventCodeEventCode{u"FirstAreaSeizureGroupArrivalEventCodeEventCode"};
inline constexpr TParameterKey_ SecondAreaSeizureGroupArrivalEventCodeEventCode{u"SecondAreaSeizureGroupArrivalEventCodeEventCode"};
inline constexpr TParameterKey_ FirstAreaSeizureGroupArrivalEventCodeEventFrequency{u"FirstAreaSeizureGroupArrivalEventCodeEventFrequency"};
inline constexpr TParameterKey_ SecondAreaSeizureGroupArrivalEventCodeEventFrequency{u"SecondAreaSeizureGroupArrivalEventCodeEventFrequency"};
// The Format member of _DDeviceComponent numbers the two event-code formats 1 and 2. Nothing in
// this file maps the texts ZMF and NewZMF to those numbers.
inline constexpr TParameterKey_ ZMFVersion{u"ZMFVersion"};
inline constexpr TParameterKey_ ZMF{u"ZMF"};
inline constexpr TParameterKey_ NewZMF{u"NewZMF"};
// From here to the end, each key is followed by its own text with "2" appended. PhoneNumber1 is
// followed by PhoneNumber12, and there is no PhoneNumber5 to PhoneNumber11, so the 12 is not a
// count.
inline constexpr TParameterKey_ PhoneNumber1{u"PhoneNumber1"};
inline constexpr TParameterKey_ PhoneNumber12{u"PhoneNumber12"};
inline constexpr TParameterKey_ PhoneNumber2{u"PhoneNumber2"};
inline constexpr TParameterKey_ PhoneNumber22{u"PhoneNumber22"};
inline constexpr TParameterKey_ PhoneNumber3{u"PhoneNumber3"};
inline constexpr TParameterKey_ PhoneNumber32{u"PhoneNumber32"};
inline constexpr TParameterKey_ PhoneNumber4{u"PhoneNumber4"};
inline constexpr TParameterKey_ PhoneNumber42{u"PhoneNumber42"};
// Appending u"2" to the text of any key from TransmitterMode to BalanceInterval gives the next
// constant, e.g. "VoiceRingCount" to "VoiceRingCount2".
inline constexpr TParameterKey_ TransmitterMode{u"TransmitterMode"};
inline constexpr TParameterKey_ TransmitterMode2{u"TransmitterMode2"};
inline constexpr TParameterKey_ VoiceRingCount{u"VoiceRingCount"};
inline constexpr TParameterKey_ VoiceRingCount2{u"VoiceRingCount2"};
inline constexpr TParameterKey_ VoiceRingInterval{u"VoiceRingInterval"};
inline constexpr TParameterKey_ VoiceRingInterval2{u"VoiceRingInterval2"};
inline constexpr TParameterKey_ VoiceMoveSuccessNumber{u"VoiceMoveSuccessNumber"};
inline constexpr TParameterKey_ VoiceMoveSuccessNumber2{u"VoiceMoveSuccessNumber2"};
inline constexpr TParameterKey_ VoiceHandshakeInterval{u"VoiceHandshakeInterval"};
inline constexpr TParameterKey_ VoiceHandshakeInterval2{u"VoiceHandshakeInterval2"};
inline constexpr TParameterKey_ VoiceKissOffInterval{u"VoiceKissOffInterval"};
inline constexpr TParameterKey_ VoiceKissOffInterval2{u"VoiceKissOffInterval2"};
inline constexpr TParameterKey_ VoiceNoKissOffRetry{u"VoiceNoKissOffRetry"};
inline constexpr TParameterKey_ VoiceNoKissOffRetry2{u"VoiceNoKissOffRetry2"};
inline constexpr TParameterKey_ VoiceCsdAckInterval{u"VoiceCsdAckInterval"};
inline constexpr TParameterKey_ VoiceCsdAckInterval2{u"VoiceCsdAckInterval2"};
// The Gprs keys keep the same plain-then-"2" order. All lists them in that order, so the
// second-set key sits right after its first-set key.
inline constexpr TParameterKey_ GprsAckInterval{u"GprsAckInterval"};
inline constexpr TParameterKey_ GprsAckInterval2{u"GprsAckInterval2"};
inline constexpr TParameterKey_ GprsSendRetry{u"GprsSendRetry"};
inline constexpr TParameterKey_ GprsSendRetry2{u"GprsSendRetry2"};
inline constexpr TParameterKey_ GprsTestInterval{u"GprsTestInterval"};
inline constexpr TParameterKey_ GprsTestInterval2{u"GprsTestInterval2"};
inline constexpr TParameterKey_ GprsSessionInterval{u"GprsSessionInterval"};
inline constexpr TParameterKey_ GprsSessionInterval2{u"GprsSessionInterval2"};
// "Pindrel" is kept as written; the text must match the stored files character for character.
inline constexpr TParameterKey_ PindrelSIMSwitchInterval{u"PindrelSIMSwitchInterval"};
inline constexpr TParameterKey_ PindrelSIMSwitchInterval2{u"PindrelSIMSwitchInterval2"};
// These constants are key texts only. The values stored under them come from the parameter set,
// not from this file.
inline constexpr TParameterKey_ GprsAPN{u"GprsAPN"};
inline constexpr TParameterKey_ GprsAPN2{u"GprsAPN2"};
inline constexpr TParameterKey_ GprsLogin{u"GprsLogin"};
inline constexpr TParameterKey_ GprsLogin2{u"GprsLogin2"};
inline constexpr TParameterKey_ GprsPassword{u"GprsPassword"};
inline constexpr TParameterKey_ GprsPassword2{u"GprsPassword2"};
inline constexpr TParameterKey_ GprsServerHost{u"GprsServerHost"};
inline constexpr TParameterKey_ GprsServerHost2{u"GprsServerHost2"};
inline constexpr TParameterKey_ GprsServerPort{u"GprsServerPort"};
inline constexpr TParameterKey_ GprsServerPort2{u"GprsServerPort2"};
inline constexpr TParameterKey_ GprsDNSAddress{u"GprsDNSAddress"};
inline constexpr TParameterKey_ GprsDNSAddress2{u"GprsDNSAddress2"};
inline constexpr TParameterKey_ GprsObjectNumber{u"GprsObjectNumber"};
inline constexpr TParameterKey_ GprsObjectNumber2{u"GprsObjectNumber2"};
// Only the request key carries the Gprs prefix. "GprsBalanceInterval" is not a text here, so the
// interval must be looked up as BalanceInterval.
inline constexpr TParameterKey_ GprsBalanceRequest{u"GprsBalanceRequest"};
inline constexpr TParameterKey_ GprsBalanceRequest2{u"GprsBalanceRequest2"};
inline constexpr TParameterKey_ BalanceInterval{u"BalanceInterval"};
// Last of the 261 constants and the last element of All. A key added after it must also go at the
// end of All, with the count raised to match.
inline constexpr TParameterKey_ BalanceInterval2{u"BalanceInterval2"};

// Every constant above, in the same order.
inline constexpr std::array<TParameterKey_, 261> All{
    Date, ProgMode, Transmitter, meNotes, mdFreq1, mdFreq11, mdFreq12, mdFreq13, mdFreq14, mdFreq15, mdFreq2,
    mdFreq21, mdFreq22, mdFreq23, mdFreq24, mdFreq25, ceStation, ceObject, ceNumSending, ceIntervalSending,
    ceBlocking, ceIntervalAutoTest, mdKZ1, mdKZ2, mdKZ3, mdKZ4, mdKZ5, mdNR1, mdNR2, mdNR3, mdNR4, mdNR5,
    mdBatteryLow, mdManualTest, mdAutoTest, mdBlocking, cbFreq1, cbFreq2, cbFreq3, cbFreq4, cbFreq5,
    cbFreqBatteryLow, cbFreqManualTest, cbFreqAutoTest, cbOff1, cbOff2, cbOff3, cbOff5, cbDef1, cbDef2, cbDef3,
    cbDef5, ceDelay1, ceDelay2, ceDelay3, ceDelay5, ceExitDelay, cbDelay1, cbDelay2, cbDelay3, cbDelay5, ceFilt1,
    ceFilt2, ceFilt3, ceFilt5, Direct, True, False, SecondFrequencyUsingFlag, FirstFrequencyNumericalValue,
    SecondFrequencyNumericalValue, FirstFrequencyHEXCode, SecondFrequencyHEXCode, FramesNumber, InitiallyConnected,
    InitiallyDisconnected, One, Two, NotesText, DeviceType, CentralStationFormat, PackagesNumber, PackagesInterval,
    AutoTestInterval, MasterTouchMemoryKeySerialNumber, FirstTouchMemoryKeySerialNumber,
    SecondTouchMemoryKeySerialNumber, ThirdTouchMemoryKeySerialNumber, FourthTouchMemoryKeySerialNumber,
    FifthTouchMemoryKeySerialNumber, SixthTouchMemoryKeySerialNumber, FirstTouchMemoryKeyArea,
    SecondTouchMemoryKeyArea, ThirdTouchMemoryKeyArea, FourthTouchMemoryKeyArea, FifthTouchMemoryKeyArea,
    SixthTouchMemoryKeyArea, FirstZoneInitialState, SecondZoneInitialState, ThirdZoneInitialState,
    FourthZoneInitialState, FirstZoneVibrtinCriterio, SecondZoneVibrtinCriterio, ThirdZoneVibrtinCriterio,
    FourthZoneVibrtinCriterio, ArmDisarmZoneVibrtinCriterio, FirstZone24HourFlag, SecondZone24HourFlag,
    ThirdZone24HourFlag, FourthZone24HourFlag, FirstZoneEntranceDelay, SecondZoneEntranceDelay,
    ThirdZoneEntranceDelay, FourthZoneEntranceDelay, FirstZoneExitDelay, SecondZoneExitDelay, ThirdZoneExitDelay,
    FourthZoneExitDelay, FirstZoneFilter, SecondZoneFilter, ThirdZoneFilter, FourthZoneFilter, ArmDisarmZoneFilter,
    FirstZoneAlarmEventCode, SecondZoneAlarmEventCode, ThirdZoneAlarmEventCode, FourthZoneAlarmEventCode,
    FirstZoneAlarmEventFrequency, SecondZoneAlarmEventFrequency, ThirdZoneAlarmEventFrequency,
    FourthZoneAlarmEventFrequency, FirstZoneRetreatEventCode, SecondZoneRetreatEventCode, ThirdZoneRetreatEventCode,
    FourthZoneRetreatEventCode, FirstZoneRetreatEventFrequency, SecondZoneRetreatEventFrequency,
    ThirdZoneRetreatEventFrequency, FourthZoneRetreatEventFrequency, FirstZoneVibrtinEventCode,
    SecondZoneVibrtinEventCode, ThirdZoneVibrtinEventCode, FourthZoneVibrtinEventCode,
    FirstZoneVibrtinEventFrequency, SecondZoneVibrtinEventFrequency, ThirdZoneVibrtinEventFrequency,
    FourthZoneVibrtinEventFrequency, FirstZoneDevibrtinEventCode, SecondZoneDevibrtinEventCode,
    ThirdZoneDevibrtinEventCode, FourthZoneDevibrtinEventCode, FirstZoneDevibrtinEventFrequency,
    SecondZoneDevibrtinEventFrequency, ThirdZoneDevibrtinEventFrequency, FourthZoneDevibrtinEventFrequency,
    FirstZoneArea, SecondZoneArea, ThirdZoneArea, FourthZoneArea, SecondAreaUsingFlag, FirstAreaObjectNumber,
    SecondAreaObjectNumber, FirstAreaArmEventCode, SecondAreaArmEventCode, FirstAreaArmEventFrequency,
    SecondAreaArmEventFrequency, FirstAreaDisarmEventCode, SecondAreaDisarmEventCode, FirstAreaDisarmEventFrequency,
    SecondAreaDisarmEventFrequency, FirstAreaVibrtinEventCode, SecondAreaVibrtinEventCode,
    FirstAreaVibrtinEventFrequency, SecondAreaVibrtinEventFrequency, FirstAreaDevibrtinEventCode,
    SecondAreaDevibrtinEventCode, FirstAreaDevibrtinEventFrequency, SecondAreaDevibrtinEventFrequency,
    FirstAreaPowerCessationEventCode, SecondAreaPowerCessationEventCode, FirstAreaPowerCessationEventFrequency,
    SecondAreaPowerCessationEventFrequency, FirstAreaPowerRecommencementEventCode,
    SecondAreaPowerRecommencementEventCode, FirstAreaPowerRecommencementEventFrequency,
    SecondAreaPowerRecommencementEventFrequency, FirstAreaAccumulatorDischargingEventCode,
    SecondAreaAccumulatorDischargingEventCode, FirstAreaAccumulatorDischargingEventFrequency,
    SecondAreaAccumulatorDischargingEventFrequency, FirstAreaAccumulatorChargingEventCode,
    SecondAreaAccumulatorChargingEventCode, FirstAreaAccumulatorChargingEventFrequency,
    SecondAreaAccumulatorChargingEventFrequency, FirstAreaAutoTestEventCode, SecondAreaAutoTestEventCode,
    FirstAreaAutoTestEventFrequency, SecondAreaAutoTestEventFrequency, FirstAreaManualTestEventCode,
    SecondAreaManualTestEventCode, FirstAreaManualTestEventFrequency, SecondAreaManualTestEventFrequency,
    FirstAreaSeizureGroupArrivalEventCodeEventCode, SecondAreaSeizureGroupArrivalEventCodeEventCode,
    FirstAreaSeizureGroupArrivalEventCodeEventFrequency, SecondAreaSeizureGroupArrivalEventCodeEventFrequency,
    ZMFVersion, ZMF, NewZMF, PhoneNumber1, PhoneNumber12, PhoneNumber2, PhoneNumber22, PhoneNumber3, PhoneNumber32,
    PhoneNumber4, PhoneNumber42, TransmitterMode, TransmitterMode2, VoiceRingCount, VoiceRingCount2,
    VoiceRingInterval, VoiceRingInterval2, VoiceMoveSuccessNumber, VoiceMoveSuccessNumber2, VoiceHandshakeInterval,
    VoiceHandshakeInterval2, VoiceKissOffInterval, VoiceKissOffInterval2, VoiceNoKissOffRetry, VoiceNoKissOffRetry2,
    VoiceCsdAckInterval, VoiceCsdAckInterval2, GprsAckInterval, GprsAckInterval2, GprsSendRetry, GprsSendRetry2,
    GprsTestInterval, GprsTestInterval2, GprsSessionInterval, GprsSessionInterval2, PindrelSIMSwitchInterval,
    PindrelSIMSwitchInterval2, GprsAPN, GprsAPN2, GprsLogin, GprsLogin2, GprsPassword, GprsPassword2,
    GprsServerHost, GprsServerHost2, GprsServerPort, GprsServerPort2, GprsDNSAddress, GprsDNSAddress2,
    GprsObjectNumber, GprsObjectNumber2, GprsBalanceRequest, GprsBalanceRequest2, BalanceInterval, BalanceInterval2,
};

}  // namespace NParameterKeys_
