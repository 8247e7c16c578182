/*
 * Holds what is entered in the assignment dialog until a tab's model reads it. The setters store a
 * value and emit the one signal changed(), which all the changing properties share. The choices
 * and today's date are fixed at construction. The period's switch and days are remembered apart
 * from whether they count: validFrom() and validUntil() decide that when they are read.
 */
#include "settings/common/assign_draft.hpp"

#include <QVariantMap>

#include "common/local_date.hpp"

namespace dzr::settings {

namespace {

/// How far the period's days reach from today, either side.
constexpr int kPeriodReachDays = 365;

std::optional<QDate> isoDate(const QString& text) {
  // Text that is no real day, such as "2026-02-30", gives an invalid QDate and so no value.
  const QDate date = QDate::fromString(text, Qt::ISODate);
  return date.isValid() ? std::optional(date) : std::nullopt;
}

}  // namespace

AssignDraft::AssignDraft(QString title, std::int64_t forId, std::vector<Choice> choices,
                         bool temporaryBeforeChoice, QDate today, QObject* parent)
    : QObject(parent),
      title_(std::move(title)),
      forId_(forId),
      choices_(std::move(choices)),
      temporaryBeforeChoice_(temporaryBeforeChoice),
      today_(today) {}

QVariantList AssignDraft::choicesValue() const {
  QVariantList out;
  for (const Choice& choice : choices_) {
    out.append(QVariantMap{{QStringLiteral("title"), choice.title},
                           {QStringLiteral("subtitle"), choice.subtitle}});
  }
  return out;
}

void AssignDraft::setChosenIndex(int index) {
  // Refusing negative indexes means a choice can be changed but not undone. This check also keeps
  // chosen_ either -1 or a valid index into choices_, which the unchecked lookups below rely on.
  if (index == chosen_ || index < 0 || index >= static_cast<int>(choices_.size())) return;
  chosen_ = index;
  Q_EMIT changed();
}

bool AssignDraft::temporaryOffered() const {
  // Without a choice there is no entry to ask, so the constructor's flag decides.
  if (chosen_ < 0) return temporaryBeforeChoice_;
  return choices_[static_cast<std::size_t>(chosen_)].allowsTemporary;
}

void AssignDraft::setTemporary(bool on) {
  // An unchanged value emits nothing, which keeps a two-way QML binding from looping.
  if (on == temporary_) return;
  // The days picked stay stored when the switch goes off, and count again when it goes back on.
  temporary_ = on;
  Q_EMIT changed();
}

QString AssignDraft::fromText() const {
  return from_ ? QStringLiteral("Vanaf ") + app::fmtFullDate(app::dayAsUtc(*from_))
               : QStringLiteral("Geldig vanaf — kies datum");
}

QString AssignDraft::untilText() const {
  return until_ ? QStringLiteral("Tot ") + app::fmtFullDate(app::dayAsUtc(*until_))
                : QStringLiteral("Geldig tot — kies datum");
}

QString AssignDraft::pickerStart() const {
  return today_.toString(Qt::ISODate);
}
QString AssignDraft::pickerFirst() const {
  // Counts days, not calendar years: from 2026-12-16 the first day is 2025-12-16, but from
  // 2028-03-01 it is 2027-03-02, because of the leap day between.
  return today_.addDays(-kPeriodReachDays).toString(Qt::ISODate);
}
QString AssignDraft::pickerLast() const {
  return today_.addDays(kPeriodReachDays).toString(Qt::ISODate);
}

void AssignDraft::setFromDate(const QString& date) {
  // Text that is not a valid date leaves the earlier day in place and emits nothing.
  if (const auto day = isoDate(date)) {
    from_ = day;
    Q_EMIT changed();
  }
}

void AssignDraft::setUntilDate(const QString& date) {
  if (const auto day = isoDate(date)) {
    until_ = day;
    Q_EMIT changed();
  }
}

std::optional<std::int64_t> AssignDraft::chosenId() const {
  if (chosen_ < 0) return std::nullopt;
  return choices_[static_cast<std::size_t>(chosen_)].id;
}

std::optional<DateTime> AssignDraft::validFrom() const {
  // temporaryOffered() is asked again here because temporary_ and from_ survive a change of
  // choice. With the switch on and a day picked, choosing an entry that doesn't allow a period
  // sends no day.
  if (!temporaryOffered() || !temporary_ || !from_) return std::nullopt;
  return app::dayAsUtc(*from_);
}

std::optional<DateTime> AssignDraft::validUntil() const {
  // Tested apart from the start, so a period may have only one of its two ends.
  if (!temporaryOffered() || !temporary_ || !until_) return std::nullopt;
  return app::dayAsUtc(*until_);
}

}  // namespace dzr::settings
