/*
 * Builds the texts the program shows at run time by looking each up under the TScaloraGlobalsForm
 * context at every call, with file names and reasons filled in where a text has room for them.
 * Nothing is kept between calls. The sample functions return paths below the program folder
 * instead, converted from the core's form by FromCorePath.
 */
#include "app/fScaloraGlobals.h"

#include <QCoreApplication>

#include "app/CorePath.h"
#include "support/Folders.h"

namespace {
// The texts share the context of the hidden texts form that once held them.
class TScaloraGlobalsForm {
  // The class name is the translation context, so renaming the class would lose the existing
  // translations.
  Q_DECLARE_TR_FUNCTIONS(TScaloraGlobalsForm)
};
}  // namespace

namespace ScaloraTexts {

QString AsItIs() { return TScaloraGlobalsForm::tr("As It Is"); }
QString FileDoesNotExist() { return TScaloraGlobalsForm::tr("File does not exist."); }
QString NoFilesSelected() { return TScaloraGlobalsForm::tr("No Files selected."); }
QString NoTasksSelected() { return TScaloraGlobalsForm::tr("No Tasks selected."); }
QString ChooseOutputFolder() { return TScaloraGlobalsForm::tr("Please choose an output folder."); }
QString OutputFolderNotAbsolute() { return TScaloraGlobalsForm::tr("The output folder must be a full path."); }
QString TasksNotSaved(const QString& reason) { return TScaloraGlobalsForm::tr("The task list could not be saved: %1").arg(reason); }
QString SettingsNotRead(const QString& file, const QString& reason) {
  return TScaloraGlobalsForm::tr("The settings could not be read from %1: %2\n\nThe defaults are shown instead, "
                                 "with \"Overwrite existing files\" turned off so that no file is replaced unasked.")
      .arg(file, reason);
}
QString SettingsNotSaved(const QString& file, const QString& reason) {
  // Passing both values in one arg call keeps a "%2" inside a file name from being taken as a
  // marker.
  return TScaloraGlobalsForm::tr("The settings could not be saved to %1: %2").arg(file, reason);
}
QString SampleLogoFile() { return FromCorePath(scalora::ProgramFolder() + "samples/logo.gif"); }
QString SampleBackgroundFile() { return FromCorePath(scalora::ProgramFolder() + "samples/bg.jpg"); }

}  // namespace ScaloraTexts
