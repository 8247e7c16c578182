// The barcode field as a keyboard scanner and a user meet it: a code typed with Enter goes out
// trimmed and the field is ready for the next; codes scanned while the taker waits for the
// server all arrive, in order; the camera sheet is named and reachable, closes without a code by
// its cross or Escape, says so when there is no camera, and hands the code it reads to the field.
#include <QMediaDevices>
#include <QVideoSink>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "barcode/camera_scanner.hpp"
#include "barcode_images.hpp"

namespace dzr::app::test {
namespace {

class BarcodeFieldTest : public WindowTest {
 protected:
  /// Opens the camera sheet with the keyboard (Tab to the camera button, Enter); the sheet.
  static QObject* openSheetByKeyboard(const std::unique_ptr<QObject>& root) {
    key(root, Qt::Key_Tab);
    EXPECT_EQ(focused(root)->objectName(), "cameraButton");
    key(root, Qt::Key_Return);
    QObject* sheet = root->findChild<QObject*>("cameraScannerSheet");
    EXPECT_TRUE(sheet && waitUntil([&] { return sheet->property("opened").toBool(); }));
    return sheet;
  }
};

// The taker records each code; with `lookUp` set, each code starts a look-up (busy) that the
// test answers by clearing busy.
constexpr const char* field = R"(
    Column {
      width: 500
      BarcodeField {
        objectName: "field"
        property var codes: []
        property bool lookUp: false
        width: parent.width
        hint: "Barcode scannen of typen"
        autofocus: true
        onSubmitted: code => {
          codes = codes.concat([code])
          busy = lookUp
        }
      }
      FilledButton { objectName: "after"; text: "Verder" }
    })";

QStringList codes(QObject* field) {
  return field->property("codes").toStringList();
}

TEST_F(BarcodeFieldTest, EnterSendsTheTrimmedCodeAndLeavesTheFieldEmptyAndFocused) {
  const auto root = window(field);
  ASSERT_TRUE(root);
  QQuickItem* barcodeField = item(root, "field");
  QQuickItem* input = item(root, "barcodeInput");
  ASSERT_EQ(focused(root), input);  // autofocus

  type(root, "  ABC123 ");
  key(root, Qt::Key_Return);
  EXPECT_EQ(codes(barcodeField), QStringList{"ABC123"});
  EXPECT_EQ(input->property("text").toString(), "");
  EXPECT_EQ(focused(root), input);

  // Enter in an empty or blank field does nothing, and leaves a blank field as it is.
  key(root, Qt::Key_Enter);
  type(root, "   ");
  key(root, Qt::Key_Return);
  EXPECT_EQ(codes(barcodeField), QStringList{"ABC123"});
  EXPECT_EQ(input->property("text").toString(), "   ");
  EXPECT_EQ(focused(root), input);
}

// In a dialog that opens (the barcode look-up), the field has the focus at once, so a scan lands
// in it, and a submitted code can close the dialog.
TEST_F(BarcodeFieldTest, FieldInAnOpeningDialogTakesTheFocus) {
  const auto root = window(R"(
    Item {
      anchors.fill: parent
      Dialog {
        id: dialog
        objectName: "dialog"
        property string code
        title: "Barcode zoeken"
        BarcodeField {
          width: 360
          hint: "Barcode scannen of typen"
          autofocus: true
          onSubmitted: code => {
            dialog.code = code
            dialog.close()
          }
        }
      }
    })");
  ASSERT_TRUE(root);
  QObject* dialog = object(root, "dialog");
  QMetaObject::invokeMethod(dialog, "open");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  ASSERT_TRUE(waitUntil([&] { return focused(root) == item(root, "barcodeInput"); }));
  type(root, "DOOS-17");
  key(root, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  EXPECT_EQ(dialog->property("code").toString(), "DOOS-17");
}

TEST_F(BarcodeFieldTest, CodesScannedDuringALookUpAllArriveInOrder) {
  const auto root = window(field);
  ASSERT_TRUE(root);
  QQuickItem* barcodeField = item(root, "field");
  barcodeField->setProperty("lookUp", true);

  // The scanner types on while the first look-up is under way.
  for (const char* scan : {"DOOS-1", "DOOS-2", "DOOS-3"}) {
    type(root, scan);
    key(root, Qt::Key_Return);
    EXPECT_EQ(item(root, "barcodeInput")->property("text").toString(), "");
  }
  EXPECT_EQ(codes(barcodeField), QStringList{"DOOS-1"});
  EXPECT_EQ(barcodeField->property("pending").toInt(), 2);

  barcodeField->setProperty("busy", false);  // the first look-up answered
  EXPECT_EQ(codes(barcodeField), (QStringList{"DOOS-1", "DOOS-2"}));
  barcodeField->setProperty("busy", false);
  EXPECT_EQ(codes(barcodeField), (QStringList{"DOOS-1", "DOOS-2", "DOOS-3"}));
  EXPECT_EQ(barcodeField->property("pending").toInt(), 0);
}

TEST_F(BarcodeFieldTest, CameraSheetIsNamedAndClosesWithoutACodeByItsCrossOrEscape) {
  const auto root = window(field);
  ASSERT_TRUE(root);
  QQuickItem* barcodeField = item(root, "field");
  {
    const auto nodes = readTree(root.get());
    EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
    EXPECT_TRUE(find(nodes, "Barcode scannen of typen", QAccessible::EditableText));
    EXPECT_TRUE(find(nodes, "Scan met camera", QAccessible::Button));
  }
  for (const bool byCross : {true, false}) {
    SCOPED_TRACE(byCross ? "cross" : "Escape");
    QPointer<QObject> sheet = openSheetByKeyboard(root);
    ASSERT_TRUE(sheet);
    const auto nodes = readTree(root.get());
    EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
    EXPECT_TRUE(find(nodes, "Richt op de barcode", QAccessible::StaticText));
    EXPECT_TRUE(find(nodes, "Andere camera (bv. losse USB-webcam)", QAccessible::Button));
    const Node* close = find(nodes, "Sluiten", QAccessible::Button);
    ASSERT_TRUE(close);
    if (QMediaDevices::videoInputs().isEmpty()) {
      EXPECT_TRUE(find(nodes, barcode::CameraScanner::noCameraText(), QAccessible::StaticText));
    }
    // Switching cameras without another camera changes nothing.
    doAction(find(nodes, "Andere camera (bv. losse USB-webcam)")->object,
             QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(sheet->property("opened").toBool());

    if (byCross)
      doAction(close->object, QAccessibleActionInterface::pressAction());
    else
      key(root, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));  // closed and released
    EXPECT_EQ(codes(barcodeField), QStringList{});
    EXPECT_EQ(focused(root), item(root, "barcodeInput"));
  }
}

// The code the camera reads (its frames arrive in the scanner's sink) closes the sheet and goes
// out like a typed one.
TEST_F(BarcodeFieldTest, CodeReadByTheCameraGoesOutAndClosesTheSheet) {
  const auto root = window(field);
  ASSERT_TRUE(root);
  QPointer<QObject> sheet = openSheetByKeyboard(root);
  ASSERT_TRUE(sheet);
  auto* scanner = sheet->findChild<barcode::CameraScanner*>();
  ASSERT_TRUE(scanner);
  EXPECT_TRUE(scanner->active());

  using namespace barcode::test;
  const QImage label = onFrame(writeBarcode(ZXing::BarcodeFormat::Code128, " BOX-4711 ", 520, 160));
  ASSERT_TRUE(showUntil(*scanner->videoSink(), label, [&] { return sheet.isNull(); }));
  EXPECT_EQ(codes(item(root, "field")), QStringList{"BOX-4711"});
  EXPECT_EQ(focused(root), item(root, "barcodeInput"));
}

}  // namespace
}  // namespace dzr::app::test
