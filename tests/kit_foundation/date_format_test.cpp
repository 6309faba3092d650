/*
 * Tests that kit::formatDate follows the named locale's conventions and shows time only down to
 * the second.
 */
#include "kit/foundation/date_format.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(DateFormat, MediumStylesFollowTheLocale)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5), QTimeZone::systemTimeZone());
    // The same moment in en_US reads as a 12-hour time ending in PM, while de_DE shows it on a
    // 24-hour clock as 17:43:05.
    const QString us = kit::formatDate(when, kit::DateStyle::Medium, kit::DateStyle::Medium, "en_US");
    EXPECT_TRUE(us.startsWith("Dec 14, 2026")) << us.toStdString();
    EXPECT_TRUE(us.contains("5:43:05")) << us.toStdString();
    EXPECT_TRUE(us.endsWith("PM")) << us.toStdString();
    const QString de = kit::formatDate(when, kit::DateStyle::Medium, kit::DateStyle::Medium, "de_DE");
    EXPECT_TRUE(de.contains("17:43:05")) << de.toStdString();
    EXPECT_NE(us, de);
}

TEST(DateFormat, OneSecondResolution)
{
    const QDateTime a(QDate(2026, 1, 2), QTime(3, 4, 5, 100));
    const QDateTime b(QDate(2026, 1, 2), QTime(3, 4, 5, 900));
    // 100 ms and 900 ms within the same second must give the same text, so fractions of a second
    // never show.
    EXPECT_EQ(kit::formatDate(a, kit::DateStyle::Medium, kit::DateStyle::Medium, "en_US"),
              kit::formatDate(b, kit::DateStyle::Medium, kit::DateStyle::Medium, "en_US"));
}

} // namespace
