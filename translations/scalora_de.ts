<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Größe der ausgewählten Bilder jetzt ändern.</translation>
    </message>
</context>
<context>
    <name>RunWithProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TAppOptionsPage</name>
    <message>
        <source>Saving Options</source>
        <translation>Speicheroptionen</translation>
    </message>
    <message>
        <source>&amp;Orginal File Folder</source>
        <translation>&amp;Originalordner</translation>
    </message>
    <message>
        <source>New Files will be placed in the &lt;b&gt;Source Folders&lt;/b&gt;.</source>
        <translation>Neue Dateien werden in den &lt;b&gt;Quellordnern&lt;/b&gt; abgelegt.</translation>
    </message>
    <message>
        <source>Selected O&amp;utput Folder</source>
        <translation>Gewählter &amp;Zielordner</translation>
    </message>
    <message>
        <source>New Files will be placed in a &lt;b&gt;specified directory&lt;/b&gt;.</source>
        <translation>Neue Dateien werden in einem &lt;b&gt;festgelegten Ordner&lt;/b&gt; abgelegt.</translation>
    </message>
    <message>
        <source>Select Output Directory</source>
        <translation>Zielordner auswählen</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>D&amp;urchsuchen...</translation>
    </message>
    <message>
        <source>Over&amp;write existing files</source>
        <translation>Vorhandene Dateien übe&amp;rschreiben</translation>
    </message>
    <message>
        <source>Performance Options</source>
        <translation>Leistungsoptionen</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Fast &amp;JPEG decoding (approximate)</source>
        <translation>Schnelle &amp;JPEG-Dekodierung (ungefähr)</translation>
    </message>
    <message>
        <source>Decode JPEG files at a &lt;b&gt;reduced scale&lt;/b&gt; when every task shrinks them: faster, slightly different pixels.</source>
        <translation>JPEG-Dateien in &lt;b&gt;verkleinertem Maßstab&lt;/b&gt; dekodieren, wenn jede Aufgabe sie verkleinert: schneller, leicht abweichende Pixel.</translation>
    </message>
    <message>
        <source>Max T&amp;hread Count:</source>
        <translation>Max. &amp;Thread-Anzahl:</translation>
    </message>
    <message>
        <source>Max Read &amp;Buffer Size:</source>
        <translation>Max. Lese&amp;puffergröße:</translation>
    </message>
    <message>
        <source>Update Options</source>
        <translation>Update-Optionen</translation>
    </message>
    <message>
        <source>&amp;Check for Updates on Application Start</source>
        <translation>&amp;Beim Programmstart nach Updates suchen</translation>
    </message>
    <message>
        <source>Language Settings</source>
        <translation>Spracheinstellungen</translation>
    </message>
    <message>
        <source>Interface &amp;Language</source>
        <translation>Oberflächen&amp;sprache</translation>
    </message>
    <message>
        <source>(Total Physical Memory Installed : XXX)</source>
        <translation>(Installierter Arbeitsspeicher insgesamt: XXX)</translation>
    </message>
    <message>
        <source>&amp;Keep folder structure</source>
        <translation>Ordnerbaum be&amp;halten</translation>
    </message>
    <message>
        <source>Files from folders go into the &lt;b&gt;same sub-folders&lt;/b&gt; of the output folder.</source>
        <translation>Dateien aus Ordnern kommen in die &lt;b&gt;gleichen Unterordner&lt;/b&gt; des Zielordners.</translation>
    </message>
</context>
<context>
    <name>TFileSelectPage</name>
    <message>
        <source>Tree View</source>
        <translation>Baumansicht</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Listenansicht</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;List&lt;/b&gt;.</source>
        <translation>Ausgewählte Dateien als &lt;b&gt;Liste&lt;/b&gt; anzeigen.</translation>
    </message>
    <message>
        <source>Folder View</source>
        <translation>Ordneransicht</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;Tree Structure&lt;/b&gt;.</source>
        <translation>Ausgewählte Dateien als &lt;b&gt;Baumstruktur&lt;/b&gt; anzeigen.</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Image Type</source>
        <translation>Bildtyp</translation>
    </message>
    <message>
        <source>&amp;Add Image(s)</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Add Image(s)&lt;/b&gt; to File List.</source>
        <translation>Der Dateiliste &lt;b&gt;Bilder hinzufügen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>&amp;Remove         </source>
        <translation>Entfe&amp;rnen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; selected Image from File List.</source>
        <translation>Ausgewähltes Bild aus der Dateiliste &lt;b&gt;entfernen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Clear &amp;List        </source>
        <translation>&amp;Liste leeren</translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; all Images from File List.</source>
        <translation>Alle Bilder aus der Dateiliste &lt;b&gt;entfernen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Show or Hide &lt;b&gt;Preview&lt;/b&gt; of selected Image.</source>
        <translation>&lt;b&gt;Vorschau&lt;/b&gt; des ausgewählten Bildes ein- oder ausblenden.</translation>
    </message>
    <message>
        <source>&amp;Remove Image</source>
        <translation>Bild &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;List View</source>
        <translation>&amp;Listenansicht</translation>
    </message>
    <message>
        <source>&amp;Folder View</source>
        <translation>&amp;Ordneransicht</translation>
    </message>
    <message>
        <source>All supported images</source>
        <translation>Alle unterstützten Bilder</translation>
    </message>
    <message>
        <source>All (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</source>
        <translation>Alle (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</translation>
    </message>
    <message>
        <source>Reading folders...</source>
        <translation>Ordner werden gelesen...</translation>
    </message>
    <message>
        <source>Searching for images...</source>
        <translation>Bilder werden gesucht...</translation>
    </message>
    <message>
        <source>More Buttons</source>
        <translation>Weitere Schaltflächen</translation>
    </message>
    <message>
        <source>These folders could not be read, so their images are not in the list:</source>
        <translation>Diese Ordner konnten nicht gelesen werden, ihre Bilder fehlen daher in der Liste:</translation>
    </message>
</context>
<context>
    <name>TFolderTreeModel</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Datei- / Ordnername</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>The help file %1 cannot be found.</source>
        <translation>Die Hilfedatei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Scalora Help</source>
        <translation>Scalora-Hilfe</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Previous page (%1)</source>
        <translation>Vorherige Seite (%1)</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Next page (%1)</source>
        <translation>Nächste Seite (%1)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Contents (%1)</source>
        <translation>Inhalt (%1)</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
</context>
<context>
    <name>TProcessingPage</name>
    <message>
        <source>Files on List:</source>
        <translation>Dateien in der Liste:</translation>
    </message>
    <message>
        <source>Processed Files</source>
        <translation>Verarbeitete Dateien</translation>
    </message>
    <message>
        <source>Elapsed Time:</source>
        <translation>Verstrichene Zeit:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Aktuelle Datei:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Read Buffer:</source>
        <translation>Lesepuffer:</translation>
    </message>
    <message>
        <source>Process Finished.</source>
        <translation>Verarbeitung abgeschlossen.</translation>
    </message>
    <message>
        <source>File(s) successfully processed.</source>
        <translation>Datei(en) erfolgreich verarbeitet.</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in their source folders. </source>
        <translation>Hinweis: Ihre neuen Bilder befinden sich in ihren Quellordnern. </translation>
    </message>
    <message>
        <source>You can specify an output directory in the Icon Settings.</source>
        <translation>Unter „Einstellungen“ können Sie einen Zielordner festlegen.</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in your specified output directory. </source>
        <translation>Hinweis: Ihre neuen Bilder befinden sich im festgelegten Zielordner. </translation>
    </message>
    <message>
        <source>Click here to open this directory.</source>
        <translation>Klicken Sie hier, um diesen Ordner zu öffnen.</translation>
    </message>
    <message>
        <source>&amp;Open Output Directory</source>
        <translation>&amp;Zielordner öffnen</translation>
    </message>
    <message>
        <source>Error Log:</source>
        <translation>Fehlerprotokoll:</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>%1 File(s) failed. See the Error Log.</source>
        <translation>%1 Datei(en) fehlgeschlagen. Siehe Fehlerprotokoll.</translation>
    </message>
</context>
<context>
    <name>TScaloraForm</name>
    <message>
        <source>Brought to You by</source>
        <translation>Präsentiert von</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>     &amp;Files</source>
        <translation>     &amp;Dateien</translation>
    </message>
    <message>
        <source>Manage &lt;b&gt;File List&lt;/b&gt;.</source>
        <translation>&lt;b&gt;Dateiliste&lt;/b&gt; verwalten.</translation>
    </message>
    <message>
        <source>   &amp;Tasks</source>
        <translation>   &amp;Aufgaben</translation>
    </message>
    <message>
        <source>Set up &lt;b&gt;Resizing Options&lt;/b&gt;.</source>
        <translation>&lt;b&gt;Optionen zur Größenänderung&lt;/b&gt; festlegen.</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Set your output directory and customize &lt;b&gt;Application Settings&lt;/b&gt;.</source>
        <translation>Zielordner festlegen und &lt;b&gt;Programmeinstellungen&lt;/b&gt; anpassen.</translation>
    </message>
    <message>
        <source>  &amp;Finish</source>
        <translation>  &amp;Fertig</translation>
    </message>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Größe der ausgewählten Bilder jetzt ändern.</translation>
    </message>
    <message>
        <source>Reno&amp;vix</source>
        <translation>Reno&amp;vix</translation>
    </message>
    <message>
        <source>Check for &lt;b&gt;Updates&lt;/b&gt;.</source>
        <translation>Nach &lt;b&gt;Updates&lt;/b&gt; suchen.</translation>
    </message>
    <message>
        <source>View &amp;Results</source>
        <translation>Er&amp;gebnisse</translation>
    </message>
    <message>
        <source>Review &lt;b&gt;Results&lt;/b&gt; from last operation.</source>
        <translation>&lt;b&gt;Ergebnisse&lt;/b&gt; des letzten Vorgangs ansehen.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>&lt;b&gt;About&lt;/b&gt; this Application.</source>
        <translation>&lt;b&gt;Über&lt;/b&gt; dieses Programm.</translation>
    </message>
    <message>
        <source>About &amp;&amp; Help</source>
        <translation>Über &amp;&amp; Hilfe</translation>
    </message>
    <message>
        <source>Quick Start Guide</source>
        <translation>Schnellstartanleitung</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Quillmere Web Site</source>
        <translation>Quillmere-Website</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>Programm &lt;b&gt;minimieren&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>Programm &lt;b&gt;schließen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Trotzdem schließen</translation>
    </message>
</context>
<context>
    <name>TScaloraGlobalsForm</name>
    <message>
        <source>As It Is</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>File does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>No Files selected.</source>
        <translation>Keine Dateien ausgewählt.</translation>
    </message>
    <message>
        <source>No Tasks selected.</source>
        <translation>Keine Aufgaben ausgewählt.</translation>
    </message>
    <message>
        <source>Please choose an output folder.</source>
        <translation>Bitte wählen Sie einen Zielordner.</translation>
    </message>
    <message>
        <source>The output folder must be a full path.</source>
        <translation>Der Zielordner muss als vollständiger Pfad angegeben werden.</translation>
    </message>
    <message>
        <source>The task list could not be saved: %1</source>
        <translation>Die Aufgabenliste konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The settings could not be read from %1: %2

The defaults are shown instead, with &quot;Overwrite existing files&quot; turned off so that no file is replaced unasked.</source>
        <translation>Die Einstellungen konnten nicht aus %1 gelesen werden: %2

Stattdessen werden die Vorgaben gezeigt, mit ausgeschaltetem „Vorhandene Dateien überschreiben“, damit keine Datei ungefragt ersetzt wird.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>TSettingsTexts</name>
    <message>
        <source>its contents are not in the expected form</source>
        <translation>ihr Inhalt hat nicht die erwartete Form</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TSystemTreeForm</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Datei- / Ordnername</translation>
    </message>
</context>
<context>
    <name>TTaskEditorPage</name>
    <message>
        <source>Task</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>Planned Tasks</source>
        <translation>Geplante Aufgaben</translation>
    </message>
    <message>
        <source>&lt;b&gt;Planned Tasks:&lt;/b&gt;&lt;br&gt;You can set multiple tasks that will be performed on your selected file list.</source>
        <translation>&lt;b&gt;Geplante Aufgaben:&lt;/b&gt;&lt;br&gt;Sie können mehrere Aufgaben festlegen, die auf die ausgewählten Dateien angewendet werden.</translation>
    </message>
    <message>
        <source>A &lt;b&gt;List of your Tasks&lt;/b&gt;. Each task can be set up seperately to produce different Output.</source>
        <translation>Eine &lt;b&gt;Liste Ihrer Aufgaben&lt;/b&gt;. Jede Aufgabe lässt sich einzeln einrichten, um unterschiedliche Ergebnisse zu erzeugen.</translation>
    </message>
    <message>
        <source>&amp;Add New Task</source>
        <translation>&amp;Neue Aufgabe</translation>
    </message>
    <message>
        <source>Add a &lt;b&gt;New Task&lt;/b&gt; to the list.</source>
        <translation>Eine &lt;b&gt;neue Aufgabe&lt;/b&gt; zur Liste hinzufügen.</translation>
    </message>
    <message>
        <source>&amp;Clear Tasks</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&lt;b&gt;Reset the Task List&lt;/b&gt; to default.</source>
        <translation>Die &lt;b&gt;Aufgabenliste&lt;/b&gt; auf den Standard zurücksetzen.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Delete&lt;/b&gt; Selected Task</source>
        <translation>Ausgewählte Aufgabe &lt;b&gt;löschen&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Delete Selected Task</source>
        <translation>Ausgewählte Aufgabe löschen</translation>
    </message>
    <message>
        <source>Resizing Options for selected Task.</source>
        <translation>Größenänderung der ausgewählten Aufgabe.</translation>
    </message>
    <message>
        <source>Change the &lt;b&gt;Task Label&lt;/b&gt;</source>
        <translation>&lt;b&gt;Aufgabenbezeichnung&lt;/b&gt; ändern</translation>
    </message>
    <message>
        <source>Image Size</source>
        <translation>Bildgröße</translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Set Width</source>
        <translation>Feste Breite</translation>
    </message>
    <message>
        <source>Set Height</source>
        <translation>Feste Höhe</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Freie Größe</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Einen &lt;b&gt;Prozentwert&lt;/b&gt; zur Größenänderung verwenden.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Eine &lt;b&gt;feste Breite&lt;/b&gt; zur Größenänderung verwenden.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Eine &lt;b&gt;feste Höhe&lt;/b&gt; zur Größenänderung verwenden.</translation>
    </message>
    <message>
        <source>Use &lt;b&gt;a Custom Size&lt;/b&gt; to resize Image(s).</source>
        <translation>Eine &lt;b&gt;freie Größe&lt;/b&gt; zur Größenänderung verwenden.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>&lt;b&gt;Breite&lt;/b&gt; für die Größenänderung eingeben.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>&lt;b&gt;Höhe&lt;/b&gt; für die Größenänderung eingeben.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>&lt;b&gt;Prozentwert&lt;/b&gt; für die Größenänderung eingeben.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>(w)</source>
        <translation>(B)</translation>
    </message>
    <message>
        <source>(h)</source>
        <translation>(H)</translation>
    </message>
    <message>
        <source>File Caption</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Add Prefix</source>
        <translation>Mit Präfix</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Prefix&lt;/b&gt; in front of the Image&apos;s File name.</source>
        <translation>Aktivieren Sie diese Option, um dem Dateinamen des Bildes ein &lt;b&gt;Präfix voranzustellen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Prefix&lt;/b&gt;.</source>
        <translation>&lt;b&gt;Präfix&lt;/b&gt; eingeben.</translation>
    </message>
    <message>
        <source>Add Suffix</source>
        <translation>Mit Suffix</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Suffix&lt;/b&gt; at the end of the Image&apos;s File name.</source>
        <translation>Aktivieren Sie diese Option, um an den Dateinamen des Bildes ein &lt;b&gt;Suffix anzuhängen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Suffix&lt;/b&gt;.</source>
        <translation>&lt;b&gt;Suffix&lt;/b&gt; eingeben.</translation>
    </message>
    <message>
        <source>Draw WaterMark</source>
        <translation>Mit Wasserzeichen</translation>
    </message>
    <message>
        <source>Check this Option to &lt;b&gt;Add a Watermark&lt;b&gt; to your Image(s).</source>
        <translation>Aktivieren Sie diese Option, um Ihren Bildern ein &lt;b&gt;Wasserzeichen hinzuzufügen&lt;b&gt;.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Customize &lt;b&gt;Watermark Settings&lt;b&gt;.</source>
        <translation>&lt;b&gt;Wasserzeichen-Einstellungen&lt;b&gt; anpassen.</translation>
    </message>
    <message>
        <source>Watermark Options</source>
        <translation>Wasserzeichen</translation>
    </message>
    <message>
        <source>Chose a &lt;b&gt;Resampling Filter&lt;/b&gt; that will be used for your Image(s).</source>
        <translation>Wählen Sie einen &lt;b&gt;Skalierungsfilter&lt;/b&gt; für Ihre Bilder.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Hermite</source>
        <translation>Hermite</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>Spline</translation>
    </message>
    <message>
        <source>Lanczos3</source>
        <translation>Lanczos3</translation>
    </message>
    <message>
        <source>Mitchell</source>
        <translation>Mitchell</translation>
    </message>
    <message>
        <source>Resamping Filter</source>
        <translation>Skalierungsfilter</translation>
    </message>
    <message>
        <source>Define &lt;b&gt;File Format&lt;/b&gt; for your Image(s).</source>
        <translation>&lt;b&gt;Dateiformat&lt;/b&gt; für Ihre Bilder festlegen.</translation>
    </message>
    <message>
        <source>Output Format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>As It Is</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>The task list could not be read. It was kept as %1.</source>
        <translation>Die Aufgabenliste konnte nicht gelesen werden. Sie wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The task list %1 could not be read, and it could not be moved aside (%2). It will not be saved over.</source>
        <translation>Die Aufgabenliste %1 konnte nicht gelesen und auch nicht beiseitegelegt werden (%2). Sie wird nicht überschrieben.</translation>
    </message>
    <message>
        <source>Scalora</source>
        <translation>Scalora</translation>
    </message>
    <message>
        <source>The unreadable task list %1 could not be moved aside (%2), so it was not saved over.</source>
        <translation>Die unlesbare Aufgabenliste %1 konnte nicht beiseitegelegt werden (%2) und wurde daher nicht überschrieben.</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (nicht verfügbar)</translation>
    </message>
    <message>
        <source>Ignore EXIF</source>
        <translation>EXIF ignorieren</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;resize photos as stored&lt;/b&gt;, without turning them upright by their EXIF orientation.</source>
        <translation>Ankreuzen, um &lt;b&gt;Fotos wie gespeichert zu verkleinern&lt;/b&gt;, ohne sie nach ihrer EXIF-Ausrichtung aufzurichten.</translation>
    </message>
    <message>
        <source>Long Edge</source>
        <translation>Lange Seite</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;longer side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Die &lt;b&gt;längere Seite&lt;/b&gt; auf den Wert bringen, Seitenverhältnis bleibt.</translation>
    </message>
    <message>
        <source>Short Edge</source>
        <translation>Kurze Seite</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;shorter side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Die &lt;b&gt;kürzere Seite&lt;/b&gt; auf den Wert bringen, Seitenverhältnis bleibt.</translation>
    </message>
    <message>
        <source>Insert the &lt;b&gt;Edge Length&lt;/b&gt; to resize Image(s).</source>
        <translation>Die &lt;b&gt;Seitenlänge&lt;/b&gt; für die Größenänderung eingeben.</translation>
    </message>
    <message>
        <source>Only Shrink</source>
        <translation>Nur verkleinern</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;never enlarge&lt;/b&gt; Image(s) smaller than the new size.</source>
        <translation>Ankreuzen, um kleinere Bilder &lt;b&gt;nie zu vergrößern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Quality&lt;/b&gt; of JPEG, WebP and AVIF files; 100 makes WebP lossless.</source>
        <translation>Die &lt;b&gt;Qualität&lt;/b&gt; von JPEG-, WebP- und AVIF-Dateien; 100 speichert WebP verlustfrei.</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>What of the &lt;b&gt;Metadata&lt;/b&gt; to keep: all (colour profile, EXIF, XMP, IPTC), the colour profile, copyright and author only, or nothing.</source>
        <translation>Welche &lt;b&gt;Metadaten&lt;/b&gt; bleiben: alle (Farbprofil, EXIF, XMP, IPTC), nur Farbprofil, Copyright und Urheber, oder keine.</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Profile, Copyright</source>
        <translation>Profil, Copyright</translation>
    </message>
    <message>
        <source>Strip All</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>To sRGB</source>
        <translation>In sRGB</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;convert colours to sRGB&lt;/b&gt;, as the web expects, when a photo has another colour profile.</source>
        <translation>Hier ankreuzen, um &lt;b&gt;Farben nach sRGB umzurechnen&lt;/b&gt;, wie es das Web erwartet, wenn ein Foto ein anderes Farbprofil hat.</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadaten</translation>
    </message>
    <message>
        <source>Stored Colours</source>
        <translation>Gespeicherte Farben</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Other Colour...</source>
        <translation>Andere Farbe...</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Background&lt;/b&gt; under the transparent parts of a picture, where the output format keeps no transparency (such as JPEG). &quot;Stored Colours&quot; keeps what the file holds there.</source>
        <translation>Der &lt;b&gt;Hintergrund&lt;/b&gt; unter den transparenten Teilen eines Bildes, wo das Ausgabeformat keine Transparenz kennt (etwa JPEG). &quot;Gespeicherte Farben&quot; behält, was die Datei dort enthält.</translation>
    </message>
    <message>
        <source>Background: %1</source>
        <translation>Hintergrund: %1</translation>
    </message>
    <message>
        <source>Fixed Width</source>
        <translation>Feste Breite</translation>
    </message>
    <message>
        <source>Fixed Height</source>
        <translation>Feste Höhe</translation>
    </message>
    <message>
        <source>Custom Width</source>
        <translation>Eigene Breite</translation>
    </message>
    <message>
        <source>Custom Height</source>
        <translation>Eigene Höhe</translation>
    </message>
    <message>
        <source>The task list was saved by another copy of Scalora after this one read it. Replace it with the tasks of this window?</source>
        <translation>Die Aufgabenliste wurde von einem anderen Scalora-Fenster gespeichert, nachdem dieses sie gelesen hat. Soll sie durch die Aufgaben dieses Fensters ersetzt werden?</translation>
    </message>
</context>
<context>
    <name>TWaterMartSettingsForm</name>
    <message>
        <source>The file holds no picture.</source>
        <translation>Die Datei enthält kein Bild.</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Wasserzeichen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>Programm &lt;b&gt;minimieren&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>Programm &lt;b&gt;schließen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Sample Image</source>
        <translation>Beispielbild</translation>
    </message>
    <message>
        <source>Watermark Image</source>
        <translation>Wasserzeichenbild</translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Grayscaled Watermark</source>
        <translation>Graustufen-Wasserzeichen</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Hermite</source>
        <translation>Hermite</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>Spline</translation>
    </message>
    <message>
        <source>Lanczos3</source>
        <translation>Lanczos3</translation>
    </message>
    <message>
        <source>Mitchell</source>
        <translation>Mitchell</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>KEINER</translation>
    </message>
    <message>
        <source>Resampling Filter:</source>
        <translation>Skalierungsfilter:</translation>
    </message>
    <message>
        <source>Draw Method:</source>
        <translation>Zeichenmethode:</translation>
    </message>
    <message>
        <source>Use Transparency</source>
        <translation>Transparenz verwenden</translation>
    </message>
    <message>
        <source>By Pixel</source>
        <translation>Nach Pixel</translation>
    </message>
    <message>
        <source>Fixed Color</source>
        <translation>Feste Farbe</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choose a color&lt;/b&gt; as Transparency.</source>
        <translation>&lt;b&gt;Farbe auswählen&lt;/b&gt;, die transparent dargestellt wird.</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>Keine Farbe</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Other Colors...</source>
        <translation>Weitere Farben...</translation>
    </message>
    <message>
        <source>Alignment &amp;&amp; Position</source>
        <translation>Ausrichtung &amp;&amp; Position</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>Ränder</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Horizontal:</source>
        <translation>Horizontal:</translation>
    </message>
    <message>
        <source>Vertical:</source>
        <translation>Vertikal:</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Addition</source>
        <translation>Addition</translation>
    </message>
    <message>
        <source>Subtraction</source>
        <translation>Subtraktion</translation>
    </message>
    <message>
        <source>Multiplication</source>
        <translation>Multiplikation</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>This image cannot be used as a watermark: %1</source>
        <translation>Dieses Bild kann nicht als Wasserzeichen verwendet werden: %1</translation>
    </message>
    <message>
        <source>Largest width</source>
        <translation>Größte Breite</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Beliebig</translation>
    </message>
</context>
<context>
    <name>TqlmAboutForm</name>
    <message>
        <source>Batch image resizing for the desktop. Made with care by Quillmere.</source>
        <translation>Stapelweise Größenänderung von Bildern für den Desktop. Mit Sorgfalt entwickelt von Quillmere.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateDebugForm</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Update log</source>
        <translation>Update-Protokoll</translation>
    </message>
    <message>
        <source>Selected log line</source>
        <translation>Ausgewählte Protokollzeile</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateInProgressForm</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Download-Fortschritt</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateNoneForm</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Details anzeigen</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateProxyForm</name>
    <message>
        <source>Use direct connection</source>
        <translation>Direkte Verbindung verwenden</translation>
    </message>
    <message>
        <source>Use proxy settings</source>
        <translation>Proxy verwenden</translation>
    </message>
    <message>
        <source>Proxy Server :</source>
        <translation>Proxyserver:</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Proxy User ID :</source>
        <translation>Proxy-Benutzername:</translation>
    </message>
    <message>
        <source>Proxy Password :</source>
        <translation>Proxy-Passwort:</translation>
    </message>
    <message>
        <source>No keyring is available: the password is kept for this session only.</source>
        <translation>Kein Schlüsselbund verfügbar: Das Passwort wird nur für diese Sitzung gespeichert.</translation>
    </message>
    <message>
        <source>Save and continue</source>
        <translation>Speichern und fortfahren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateRestartForm</name>
    <message>
        <source>Restart Now</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateStartForm</name>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Download the latest $AppName updates.</source>
        <translation>Laden Sie die neuesten Updates für $AppName herunter.</translation>
    </message>
    <message>
        <source>Press the </source>
        <translation>Klicken Sie auf die Schaltfläche </translation>
    </message>
    <message>
        <source>&quot;Check For Updates&quot;</source>
        <translation>„Nach Updates suchen“</translation>
    </message>
    <message>
        <source> Button below to begin.</source>
        <translation> unten, um zu beginnen.</translation>
    </message>
    <message>
        <source>This build has no update location, so it does not check for updates.</source>
        <translation>Dieser Build hat keine Update-Adresse und sucht daher nicht nach Updates.</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Konfigurieren</translation>
    </message>
</context>
<context>
    <name>scalora::TWebUpdateForm</name>
    <message>
        <source>$AppName Updates</source>
        <translation>$AppName-Updates</translation>
    </message>
    <message>
        <source>Download the latest updates!</source>
        <translation>Laden Sie die neuesten Updates herunter!</translation>
    </message>
    <message>
        <source>New Version Found!</source>
        <translation>Neue Version gefunden!</translation>
    </message>
    <message>
        <source>Do you wish to Proceed with automatic Update?</source>
        <translation>Möchten Sie das automatische Update durchführen?</translation>
    </message>
    <message>
        <source>Checking For Updates.</source>
        <translation>Suche nach Updates.</translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Download abgebrochen.</translation>
    </message>
    <message>
        <source>New Update Found.</source>
        <translation>Neues Update gefunden.</translation>
    </message>
    <message>
        <source>Download in progress</source>
        <translation>Download läuft</translation>
    </message>
    <message>
        <source>No Updates available</source>
        <translation>Keine Updates verfügbar</translation>
    </message>
    <message>
        <source>There are no new updates available.</source>
        <translation>Es sind keine neuen Updates verfügbar.</translation>
    </message>
    <message>
        <source>You have the latest version.</source>
        <translation>Sie haben die neueste Version.</translation>
    </message>
    <message>
        <source>Application Restart</source>
        <translation>Programmneustart</translation>
    </message>
    <message>
        <source>This application needs to be restarted to apply the updates.</source>
        <translation>Das Programm muss neu gestartet werden, um die Updates anzuwenden.</translation>
    </message>
    <message>
        <source>Confirm to restart now.</source>
        <translation>Bestätigen Sie, um jetzt neu zu starten.</translation>
    </message>
    <message>
        <source>Update Successful</source>
        <translation>Update erfolgreich</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>Update fehlgeschlagen</translation>
    </message>
    <message>
        <source>There were some errors while updating.</source>
        <translation>Beim Aktualisieren sind Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Click below for details.</source>
        <translation>Klicken Sie unten, um Details anzuzeigen.</translation>
    </message>
    <message>
        <source>     </source>
        <translation>     </translation>
    </message>
    <message>
        <source>Please wait while downloading Updates.</source>
        <translation>Bitte warten Sie, während die Updates heruntergeladen werden.</translation>
    </message>
</context>
</TS>
