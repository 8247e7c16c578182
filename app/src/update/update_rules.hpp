#pragma once
// The rules of the application update: which version counts as newer, what a release feed
// announces, where the feed and the downloaded installer live, and the dialog's texts.

#include <array>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace dzr::update {

/// What the release feed announces. `apk` is the installer's absolute address (the feed's name
/// for it, although it carries a Windows installer).
struct LumoraRelease {
  QString version;
  QString notes;
  QString apk;

  bool operator==(const LumoraRelease&) const = default;
};

/// The first three numbers of a dotted version; a piece that is not a decimal integer counts as
/// 0 ("0-beta", "3+45"), missing pieces are 0.
std::array<qint64, 3> versionNumbers(QStringView version);
/// Whether announced is newer than running by the first three numbers: 1.10.0 over 1.9.7; 1.2 and
/// 1.2.0 alike; 1.2.3.9 not over 1.2.3.
bool isNewer(QStringView announced, QStringView running);

/// The release a feed body announces: a JSON object with string "version" and "apk" and, when
/// present, string "notes" (the empty text when absent). None for anything else, for a version
/// that is not digits and dots (it becomes part of a file name), and for an "apk" that is not an
/// absolute http or https address.
std::optional<LumoraRelease> parseReleaseFeed(const QByteArray& body);
/// The release to offer: the feed's, when it is newer than the running version.
std::optional<LumoraRelease> offeredRelease(const QByteArray& feedBody, QStringView runningVersion);

/// The feed's address under the release service's base address:
/// base + "release?project=dazururare&os=windows".
QUrl releaseFeedUrl(const QString& serviceBase);
/// "dazuRurare-Setup-" + version + ".exe".
QString installerFileName(const QString& version);
/// Where the installer's detached signature lies: its address + ".p7s".
QUrl signatureUrl(const QString& installerAddress);

/// The caption under the progress bar: "Downloaden…" without a fraction, else "Downloaden… "
/// + the percentage rounded half away from zero + "%".
QString progressCaption(std::optional<double> progress);
/// "Nieuwe versie beschikbaar — " + version.
QString updateDialogTitle(const QString& version);
/// The version section's status line.
QString versionStatusText(bool checking, const std::optional<LumoraRelease>& release);

}  // namespace dzr::update
