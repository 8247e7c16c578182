/*
 * Turns the body of a release feed into a release worth offering and builds the addresses, file
 * name and Dutch texts that go with it. offeredRelease() runs the whole decision:
 * parseReleaseFeed() checks the JSON, then isNewer() compares the versions. A feed that fails a
 * check gives an empty result, not an error.
 */
#include "update/update_rules.hpp"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace dzr::update {

std::array<qint64, 3> versionNumbers(QStringView version) {
  std::array<qint64, 3> numbers{0, 0, 0};
  const auto pieces = version.split(u'.');
  for (qsizetype i = 0; i < pieces.size() && i < 3; ++i) {
    bool ok = false;
    // A number too large for 64 bits fails to convert as well and counts as 0:
    // 1.99999999999999999999.4 becomes {1, 0, 4}.
    const qint64 number = pieces[i].toLongLong(&ok, 10);
    numbers[static_cast<std::size_t>(i)] = ok ? number : 0;
  }
  return numbers;
}

bool isNewer(QStringView announced, QStringView running) {
  // Arrays compare from the first element on and the first difference decides: 2.0.0 beats 1.99.5
  // on 2 > 1. Equal arrays are not newer.
  return versionNumbers(announced) > versionNumbers(running);
}

std::optional<LumoraRelease> parseReleaseFeed(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject feed = document.object();
  const QJsonValue version = feed.value(QLatin1String("version"));
  const QJsonValue apk = feed.value(QLatin1String("apk"));
  const QJsonValue notes = feed.value(QLatin1String("notes"));
  if (!version.isString() || !apk.isString()) return std::nullopt;
  // Only a missing "notes" is tolerated: a JSON null is neither undefined nor a string, so it
  // refuses the whole feed.
  if (!notes.isUndefined() && !notes.isString()) return std::nullopt;

  // Anchored at both ends of the whole text: `$` alone would also match before a final line feed.
  static const QRegularExpression digitsAndDots(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)*")));
  if (!digitsAndDots.match(version.toString()).hasMatch()) return std::nullopt;
  const QUrl installer(apk.toString(), QUrl::StrictMode);
  // QUrl gives the scheme in lower case, so an address that starts with HTTPS in capitals passes
  // too.
  const QString scheme = installer.scheme();
  if (!installer.isValid() || installer.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    return std::nullopt;
  return LumoraRelease{version.toString(), notes.toString(), apk.toString()};
}

std::optional<LumoraRelease> offeredRelease(const QByteArray& feedBody,
                                            QStringView runningVersion) {
  std::optional<LumoraRelease> release = parseReleaseFeed(feedBody);
  if (release && !isNewer(release->version, runningVersion)) release.reset();
  return release;
}

QUrl releaseFeedUrl(const QString& serviceBase) {
  QString base = serviceBase;
  // Without the slash the base's last path segment would run into the word "release".
  if (!base.endsWith(u'/')) base += u'/';
  return QUrl(base + QStringLiteral("release?project=dazururare&os=windows"));
}

QString installerFileName(const QString& version) {
  return QStringLiteral("dazuRurare-Setup-") + version + QStringLiteral(".exe");
}

QUrl signatureUrl(const QString& installerAddress) {
  return QUrl(installerAddress + QStringLiteral(".p7s"));
}

QString progressCaption(std::optional<double> progress) {
  if (!progress) return QStringLiteral("Downloaden…");
  // A fraction of 0.125 gives 12.5, which lround turns into 13.
  return QStringLiteral("Downloaden… %1%").arg(std::lround(*progress * 100.0));
}

QString updateDialogTitle(const QString& version) {
  return QStringLiteral("Nieuwe versie beschikbaar — ") + version;
}

QString versionStatusText(bool checking, const std::optional<LumoraRelease>& release) {
  if (checking) return QStringLiteral("Controleren op updates…");
  if (!release) return QStringLiteral("Je gebruikt de laatste versie.");
  return QStringLiteral("Update beschikbaar: versie ") + release->version;
}

}  // namespace dzr::update
