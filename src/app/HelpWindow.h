#pragma once

#include <QStyle>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

/// The program's own help viewer, titled "Scalora Help": an HTML guide with back,
/// forward and home. Pages of the guide open inside; web and mail links go to the
/// desktop's programs, never into the viewer.
class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  /// A viewer of the HTML file HelpFile; a missing file is named in the viewer.
  explicit THelpWindow(const QString& helpFile, QWidget* parent = nullptr);

  /// Shows the one help window over ProgramFolder() + "docs/help/index.html", made on
  /// first use and deleted when closed; an open one is restored, maximised and raised.
  static THelpWindow* ShowHelp();
  /// The help window ShowHelp made, or null when none is open.
  static THelpWindow* Instance();

  /// The guide page shown first and on "Home"; empty when the file was missing.
  QUrl HomeUrl() const { return home_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QToolButton* AddButton(const char* objectName, QStyle::StandardPixmap icon);
  void RetranslateUi();
  void OpenLink(const QUrl& link);

  QTextBrowser* browser_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* homeButton_ = nullptr;
  QUrl home_;
};
