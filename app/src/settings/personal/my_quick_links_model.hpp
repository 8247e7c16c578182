#pragma once
// The user's own quick links ("Mijn snelle links" on Instellingen), in groups. Adding appends the
// server's link; tapping a link edits only its group, which is sent (and the list loaded again)
// only when it changed.

#include <QtQml/qqmlregistration.h>

#include "settings/quick_links/quick_link_list_model.hpp"

namespace dzr::settings {

class MyQuickLinksModel : public QuickLinkListModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MyQuickLinksModel(QObject* parent = nullptr);

  Q_INVOKABLE void reload() override;

  Q_INVOKABLE dzr::settings::QuickLinkDraft* newLink();
  /// The group dialog's draft for that link; null for a link no longer listed.
  Q_INVOKABLE dzr::settings::QuickLinkDraft* editLink(qint64 linkId);
  void saveLink(QuickLinkDraft* draft) override;

 protected:
  void reloadLinks() override;
};

}  // namespace dzr::settings
