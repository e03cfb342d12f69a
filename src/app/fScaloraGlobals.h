#pragma once

#include <QString>

/// Texts that code composes at run time, translated when they are used (so a
/// language switch reaches them too).
namespace ScaloraTexts {
QString AsItIs();
QString FileDoesNotExist();
QString NoFilesSelected();
QString NoTasksSelected();
QString ChooseOutputFolder();
QString OutputFolderNotAbsolute();
QString TasksNotSaved(const QString& reason);
QString SettingsNotRead(const QString& file, const QString& reason);
QString SettingsNotSaved(const QString& file, const QString& reason);
/// Sample pictures of the watermark dialog.
QString SampleLogoFile();
QString SampleBackgroundFile();
}  // namespace ScaloraTexts
