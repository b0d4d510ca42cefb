#pragma once
// Dates and times as the system keeps them: days since 30/12/1899, time of day as the fraction.
#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

// The empty date of every date helper, edit and server parameter.
inline constexpr TDateTime DataVazia = 0.0;

// A two-digit year placed in the window that slides with the current year (JanelaAnoDoisDigitos.h).
int ExpandeAnoDoisDigitos(int ano);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError on an invalid date
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

QDate ToQDate(TDateTime value);
TDateTime FromQDate(const QDate& date);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& dt);
QTime ToQTime(TDateTime value);

TDateTime Date();
TDateTime Now();
TDateTime Time();
