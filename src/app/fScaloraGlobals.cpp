#include "app/fScaloraGlobals.h"

#include <QCoreApplication>

#include "app/CorePath.h"
#include "support/Folders.h"

namespace {
QString Text(const char* source) { return QCoreApplication::translate("TScaloraGlobalsForm", source); }
}  // namespace

namespace ScaloraTexts {

QString AsItIs() { return Text("As It Is"); }
QString FileDoesNotExist() { return Text("File does not exist."); }
QString NoFilesSelected() { return Text("No Files selected."); }
QString NoTasksSelected() { return Text("No Tasks selected."); }
QString ChooseOutputFolder() { return Text("Please choose an output folder."); }
QString OutputFolderNotAbsolute() { return Text("The output folder must be a full path."); }
QString TasksNotSaved(const QString& reason) { return Text("The task list could not be saved: %1").arg(reason); }
QString SampleLogoFile() { return FromCorePath(scalora::ProgramFolder() + "samples/logo.gif"); }
QString SampleBackgroundFile() { return FromCorePath(scalora::ProgramFolder() + "samples/bg.jpg"); }

}  // namespace ScaloraTexts
