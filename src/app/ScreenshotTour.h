#pragma once

class QString;
class TScaloraForm;

/// Once Window's first activation is done, visits every page (a run over the
/// listed files included), saves a PNG of the window for each into Folder, then
/// closes the window. For checking the layout without a person at the screen.
void StartScreenshotTour(TScaloraForm* window, const QString& folder);
