#pragma once

#include <QDialog>

#include "imaging/Bitmap.h"
#include "imaging/qlmWaterMartDrawer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class TWindowChrome;

namespace scalora {
class TJob;
class TKey;
}  // namespace scalora

/// Edits one task's watermark: the image file and the drawer's settings, with a
/// live preview of the watermark stamped on a sample picture. A skinned, shaped,
/// draggable modal window that fades in and out. Made once by the main window
/// and kept: the sample and its preview stay loaded between openings.
class TWaterMartSettingsForm : public QDialog {
  Q_OBJECT

 public:
  /// MainWindow (may be null) is hidden while the dialog shows and put back where
  /// the dialog was when it closes.
  explicit TWaterMartSettingsForm(QWidget* mainWindow = nullptr);
  ~TWaterMartSettingsForm() override;

  /// Puts samples/logo.gif and samples/bg.jpg of the program folder in the two file fields.
  void SetDefaultImageFiles();

  /// Shows the dialog modally for Job's watermark settings; on OK writes them
  /// back into Job's watermark key and returns true. Cancel leaves Job alone. A
  /// key that cannot be read is reported in a box, and false is returned.
  bool EditTask(scalora::TJob& job);

  /// Puts Key's watermark file (the sample logo when it names no file) and
  /// settings into the controls. Throws the key tree's error for a value of another kind.
  void ReadFromTaskKey(const scalora::TKey& key);
  /// Writes the controls' watermark file and settings into Key.
  void WriteToTaskKey(scalora::TKey& key);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void BuildImageArea();
  void BuildOptionsColumn();
  QWidget* BuildTransparencyRows();
  QWidget* BuildAlignmentGroup();
  QWidget* BuildOpacityRow();
  void BuildColorMenu();
  QLayout* BuildButtons();
  /// Caption is an untranslated source (QT_TR_NOOP).
  QLineEdit* MakeFileField(const char* editName, QLabel* image, const char* caption);
  void ConnectChanges();

  void FillChoiceLists();
  void DrawerToControls();
  void ControlsToDrawer();
  void UpdateTransparencyControls();
  void SetKeyColor(scalora::TColor color);
  void ChooseKeyColor(scalora::TColor color);
  void PickOtherColor();
  scalora::TColor AutomaticKeyColor() const;

  void WatermarkFileChanged(const QString& fileName);
  void SampleFileChanged(const QString& fileName);
  void ShowWatermarkProblem(const QString& reason);
  void OpacityMoved(int position);
  void MarkChanged() { changed_ = true; }
  void Timer1Timer();
  void RebuildPreview();
  void FormActivate();

  QWidget* mainWindow_;
  TWindowChrome* chrome_;
  scalora::TqlmWaterMarkDrawer drawer_;
  scalora::TBitmap watermark_;       // full size
  scalora::TBitmap watermarkThumb_;  // fitted to cxImage3
  scalora::TBitmap sample_;          // fitted to cxImage1
  scalora::TBitmap sampleThumb_;     // fitted to cxImage2
  bool activated_ = false;
  bool changed_ = false;
  bool watermarkUnreadable_ = false;
  bool showingSettings_ = false;  // DrawerToControls is filling the controls
  bool opacityMoved_ = false;     // the user moved the opacity since the settings were read
  scalora::TColor keyColor_ = 0;

  QLineEdit* JvDotNetFilenameEdit1_ = nullptr;
  QLineEdit* JvDotNetFilenameEdit2_ = nullptr;
  QLabel* cxImage1_ = nullptr;
  QLabel* cxImage2_ = nullptr;
  QLabel* cxImage3_ = nullptr;
  QLabel* watermarkProblem_ = nullptr;
  QCheckBox* Zoomcb_ = nullptr;
  QCheckBox* ShrinkCB_ = nullptr;
  QCheckBox* cxCheckBox2_ = nullptr;
  QComboBox* cxComboBox1_ = nullptr;
  QComboBox* cxComboBox4_ = nullptr;
  QCheckBox* cxCheckBox1_ = nullptr;
  QRadioButton* cxRadioButton2_ = nullptr;
  QComboBox* cxComboBox5_ = nullptr;
  QRadioButton* cxRadioButton1_ = nullptr;
  QToolButton* JvOfficeColorButton1_ = nullptr;
  QComboBox* cxComboBox3_ = nullptr;
  QComboBox* cxComboBox2_ = nullptr;
  QSpinBox* cxSpinEdit2_ = nullptr;
  QSpinBox* cxSpinEdit3_ = nullptr;
  QSpinBox* cxSpinEdit1_ = nullptr;
  QSpinBox* WidthLimitSpin_ = nullptr;  // the mark's width at most this % of the image's; 0: no limit
  QSlider* cxTrackBar1_ = nullptr;
  QLabel* Label4_ = nullptr;
  QPushButton* AdvGlowButton1_ = nullptr;
  QTimer* Timer1_ = nullptr;
};
