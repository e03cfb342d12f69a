<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QObject</name>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Redimensionner maintenant les images sélectionnées.</translation>
    </message>
</context>
<context>
    <name>RunWithProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TAppOptionsPage</name>
    <message>
        <source>Saving Options</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>&amp;Orginal File Folder</source>
        <translation>Dossier d&apos;&amp;origine</translation>
    </message>
    <message>
        <source>New Files will be placed in the &lt;b&gt;Source Folders&lt;/b&gt;.</source>
        <translation>Les nouveaux fichiers seront placés dans les &lt;b&gt;dossiers source&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Selected O&amp;utput Folder</source>
        <translation>Dossier de &amp;sortie choisi</translation>
    </message>
    <message>
        <source>New Files will be placed in a &lt;b&gt;specified directory&lt;/b&gt;.</source>
        <translation>Les nouveaux fichiers seront placés dans un &lt;b&gt;dossier défini&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Select Output Directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Parco&amp;urir...</translation>
    </message>
    <message>
        <source>Over&amp;write existing files</source>
        <translation>É&amp;craser les fichiers existants</translation>
    </message>
    <message>
        <source>Performance Options</source>
        <translation>Performances</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> Mo</translation>
    </message>
    <message>
        <source>Fast &amp;JPEG decoding (approximate)</source>
        <translation>Décodage &amp;JPEG rapide (approximatif)</translation>
    </message>
    <message>
        <source>Decode JPEG files at a &lt;b&gt;reduced scale&lt;/b&gt; when every task shrinks them: faster, slightly different pixels.</source>
        <translation>Décoder les fichiers JPEG à une &lt;b&gt;échelle réduite&lt;/b&gt; lorsque toutes les tâches les réduisent : plus rapide, pixels légèrement différents.</translation>
    </message>
    <message>
        <source>Max T&amp;hread Count:</source>
        <translation>Nombre max. de t&amp;hreads :</translation>
    </message>
    <message>
        <source>Max Read &amp;Buffer Size:</source>
        <translation>Tampon de &amp;lecture max. :</translation>
    </message>
    <message>
        <source>Update Options</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>&amp;Check for Updates on Application Start</source>
        <translation>Rechercher les mises à jour au &amp;démarrage</translation>
    </message>
    <message>
        <source>Language Settings</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface &amp;Language</source>
        <translation>Lan&amp;gue de l&apos;interface</translation>
    </message>
    <message>
        <source>(Total Physical Memory Installed : XXX)</source>
        <translation>(Mémoire physique totale installée : XXX)</translation>
    </message>
    <message>
        <source>&amp;Keep folder structure</source>
        <translation>Garder l&apos;&amp;arborescence</translation>
    </message>
    <message>
        <source>Files from folders go into the &lt;b&gt;same sub-folders&lt;/b&gt; of the output folder.</source>
        <translation>Les fichiers pris dans des dossiers vont dans les &lt;b&gt;mêmes sous-dossiers&lt;/b&gt; du dossier de sortie.</translation>
    </message>
</context>
<context>
    <name>TFileSelectPage</name>
    <message>
        <source>Tree View</source>
        <translation>Arborescence</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vue en liste</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;List&lt;/b&gt;.</source>
        <translation>Afficher les fichiers sélectionnés sous forme de &lt;b&gt;liste&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Folder View</source>
        <translation>Vue par dossiers</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;Tree Structure&lt;/b&gt;.</source>
        <translation>Afficher les fichiers sélectionnés sous forme d&apos;&lt;b&gt;arborescence&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Liste des fichiers</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Image Type</source>
        <translation>Type d&apos;image</translation>
    </message>
    <message>
        <source>&amp;Add Image(s)</source>
        <translation>&amp;Ajouter image(s)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Add Image(s)&lt;/b&gt; to File List.</source>
        <translation>&lt;b&gt;Ajouter des images&lt;/b&gt; à la liste des fichiers.</translation>
    </message>
    <message>
        <source>&amp;Remove         </source>
        <translation>&amp;Enlever        </translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; selected Image from File List.</source>
        <translation>&lt;b&gt;Enlever&lt;/b&gt; l&apos;image sélectionnée de la liste des fichiers.</translation>
    </message>
    <message>
        <source>Clear &amp;List        </source>
        <translation>Vider la &amp;liste    </translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; all Images from File List.</source>
        <translation>&lt;b&gt;Enlever&lt;/b&gt; toutes les images de la liste des fichiers.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Show or Hide &lt;b&gt;Preview&lt;/b&gt; of selected Image.</source>
        <translation>Afficher ou masquer l&apos;&lt;b&gt;aperçu&lt;/b&gt; de l&apos;image sélectionnée.</translation>
    </message>
    <message>
        <source>&amp;Remove Image</source>
        <translation>&amp;Enlever l&apos;image</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Vider la &amp;liste</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Vue</translation>
    </message>
    <message>
        <source>&amp;List View</source>
        <translation>Vue en &amp;liste</translation>
    </message>
    <message>
        <source>&amp;Folder View</source>
        <translation>Vue par &amp;dossiers</translation>
    </message>
    <message>
        <source>All supported images</source>
        <translation>Toutes les images prises en charge</translation>
    </message>
    <message>
        <source>All (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</source>
        <translation>Tous (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</translation>
    </message>
    <message>
        <source>Reading folders...</source>
        <translation>Lecture des dossiers...</translation>
    </message>
    <message>
        <source>Searching for images...</source>
        <translation>Recherche d&apos;images...</translation>
    </message>
    <message>
        <source>More Buttons</source>
        <translation>Plus de boutons</translation>
    </message>
    <message>
        <source>These folders could not be read, so their images are not in the list:</source>
        <translation>Ces dossiers n’ont pas pu être lus, leurs images ne sont donc pas dans la liste :</translation>
    </message>
</context>
<context>
    <name>TFolderTreeModel</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Nom du fichier / dossier</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>The help file %1 cannot be found.</source>
        <translation>Le fichier d&apos;aide %1 est introuvable.</translation>
    </message>
    <message>
        <source>Scalora Help</source>
        <translation>Aide de Scalora</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Previous page (%1)</source>
        <translation>Page précédente (%1)</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Next page (%1)</source>
        <translation>Page suivante (%1)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Contents (%1)</source>
        <translation>Sommaire (%1)</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Texte d&apos;aide</translation>
    </message>
</context>
<context>
    <name>TProcessingPage</name>
    <message>
        <source>Files on List:</source>
        <translation>Fichiers dans la liste :</translation>
    </message>
    <message>
        <source>Processed Files</source>
        <translation>Fichiers traités</translation>
    </message>
    <message>
        <source>Elapsed Time:</source>
        <translation>Temps écoulé :</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Fichier en cours :</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Read Buffer:</source>
        <translation>Tampon de lecture :</translation>
    </message>
    <message>
        <source>Process Finished.</source>
        <translation>Traitement terminé.</translation>
    </message>
    <message>
        <source>File(s) successfully processed.</source>
        <translation>Fichier(s) traité(s) avec succès.</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in their source folders. </source>
        <translation>Astuce : vos nouvelles images se trouvent dans leurs dossiers source. </translation>
    </message>
    <message>
        <source>You can specify an output directory in the Icon Settings.</source>
        <translation>Vous pouvez définir un dossier de sortie dans « Paramètres ».</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in your specified output directory. </source>
        <translation>Astuce : vos nouvelles images se trouvent dans le dossier de sortie défini. </translation>
    </message>
    <message>
        <source>Click here to open this directory.</source>
        <translation>Cliquez ici pour ouvrir ce dossier.</translation>
    </message>
    <message>
        <source>&amp;Open Output Directory</source>
        <translation>&amp;Ouvrir le dossier de sortie</translation>
    </message>
    <message>
        <source>Error Log:</source>
        <translation>Journal des erreurs :</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>%1 File(s) failed. See the Error Log.</source>
        <translation>Échec pour %1 fichier(s). Consultez le journal des erreurs.</translation>
    </message>
</context>
<context>
    <name>TScaloraForm</name>
    <message>
        <source>Brought to You by</source>
        <translation>Proposé par</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Tâche</translation>
    </message>
    <message>
        <source>     &amp;Files</source>
        <translation>     &amp;Fichiers</translation>
    </message>
    <message>
        <source>Manage &lt;b&gt;File List&lt;/b&gt;.</source>
        <translation>Gérer la &lt;b&gt;liste des fichiers&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>   &amp;Tasks</source>
        <translation>   &amp;Tâches</translation>
    </message>
    <message>
        <source>Set up &lt;b&gt;Resizing Options&lt;/b&gt;.</source>
        <translation>Configurer les &lt;b&gt;options de redimensionnement&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>Set your output directory and customize &lt;b&gt;Application Settings&lt;/b&gt;.</source>
        <translation>Définir le dossier de sortie et personnaliser les &lt;b&gt;paramètres de l&apos;application&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>  &amp;Finish</source>
        <translation>  Ter&amp;miner</translation>
    </message>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Redimensionner maintenant les images sélectionnées.</translation>
    </message>
    <message>
        <source>Reno&amp;vix</source>
        <translation>Reno&amp;vix</translation>
    </message>
    <message>
        <source>Check for &lt;b&gt;Updates&lt;/b&gt;.</source>
        <translation>Rechercher des &lt;b&gt;mises à jour&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>View &amp;Results</source>
        <translation>&amp;Résultats</translation>
    </message>
    <message>
        <source>Review &lt;b&gt;Results&lt;/b&gt; from last operation.</source>
        <translation>Consulter les &lt;b&gt;résultats&lt;/b&gt; de la dernière opération.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Astuce</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>&lt;b&gt;About&lt;/b&gt; this Application.</source>
        <translation>&lt;b&gt;À propos&lt;/b&gt; de cette application.</translation>
    </message>
    <message>
        <source>About &amp;&amp; Help</source>
        <translation>À propos &amp;&amp; aide</translation>
    </message>
    <message>
        <source>Quick Start Guide</source>
        <translation>Guide de démarrage rapide</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Quillmere Web Site</source>
        <translation>Site web de Quillmere</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Réduire&lt;/b&gt; l&apos;application.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Fermer&lt;/b&gt; l&apos;application.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Fermer quand même</translation>
    </message>
</context>
<context>
    <name>TScaloraGlobalsForm</name>
    <message>
        <source>As It Is</source>
        <translation>Inchangé</translation>
    </message>
    <message>
        <source>File does not exist.</source>
        <translation>Le fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>No Files selected.</source>
        <translation>Aucun fichier sélectionné.</translation>
    </message>
    <message>
        <source>No Tasks selected.</source>
        <translation>Aucune tâche sélectionnée.</translation>
    </message>
    <message>
        <source>Please choose an output folder.</source>
        <translation>Veuillez choisir un dossier de sortie.</translation>
    </message>
    <message>
        <source>The output folder must be a full path.</source>
        <translation>Le dossier de sortie doit être un chemin complet.</translation>
    </message>
    <message>
        <source>The task list could not be saved: %1</source>
        <translation>Impossible d&apos;enregistrer la liste des tâches : %1</translation>
    </message>
    <message>
        <source>The settings could not be read from %1: %2

The defaults are shown instead, with &quot;Overwrite existing files&quot; turned off so that no file is replaced unasked.</source>
        <translation>Impossible de lire les paramètres depuis %1 : %2

Les valeurs par défaut sont affichées à la place, avec « Écraser les fichiers existants » désactivé afin qu&apos;aucun fichier ne soit remplacé sans demande.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>Impossible d&apos;enregistrer les paramètres dans %1 : %2</translation>
    </message>
</context>
<context>
    <name>TSettingsTexts</name>
    <message>
        <source>its contents are not in the expected form</source>
        <translation>son contenu n&apos;a pas la forme attendue</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>le fichier n&apos;a pas pu être écrit</translation>
    </message>
</context>
<context>
    <name>TSystemTreeForm</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Nom du fichier / dossier</translation>
    </message>
</context>
<context>
    <name>TTaskEditorPage</name>
    <message>
        <source>Task</source>
        <translation>Tâche</translation>
    </message>
    <message>
        <source>Planned Tasks</source>
        <translation>Tâches prévues</translation>
    </message>
    <message>
        <source>&lt;b&gt;Planned Tasks:&lt;/b&gt;&lt;br&gt;You can set multiple tasks that will be performed on your selected file list.</source>
        <translation>&lt;b&gt;Tâches prévues :&lt;/b&gt;&lt;br&gt;Vous pouvez définir plusieurs tâches qui seront appliquées aux fichiers sélectionnés.</translation>
    </message>
    <message>
        <source>A &lt;b&gt;List of your Tasks&lt;/b&gt;. Each task can be set up seperately to produce different Output.</source>
        <translation>La &lt;b&gt;liste de vos tâches&lt;/b&gt;. Chaque tâche peut être configurée séparément pour produire un résultat différent.</translation>
    </message>
    <message>
        <source>&amp;Add New Task</source>
        <translation>&amp;Nouvelle tâche</translation>
    </message>
    <message>
        <source>Add a &lt;b&gt;New Task&lt;/b&gt; to the list.</source>
        <translation>Ajouter une &lt;b&gt;nouvelle tâche&lt;/b&gt; à la liste.</translation>
    </message>
    <message>
        <source>&amp;Clear Tasks</source>
        <translation>&amp;Effacer</translation>
    </message>
    <message>
        <source>&lt;b&gt;Reset the Task List&lt;/b&gt; to default.</source>
        <translation>&lt;b&gt;Réinitialiser la liste des tâches&lt;/b&gt; à son état par défaut.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Delete&lt;/b&gt; Selected Task</source>
        <translation>&lt;b&gt;Supprimer&lt;/b&gt; la tâche sélectionnée</translation>
    </message>
    <message>
        <source>Delete Selected Task</source>
        <translation>Supprimer la tâche sélectionnée</translation>
    </message>
    <message>
        <source>Resizing Options for selected Task.</source>
        <translation>Redimensionnement de la tâche sélectionnée.</translation>
    </message>
    <message>
        <source>Change the &lt;b&gt;Task Label&lt;/b&gt;</source>
        <translation>Modifier le &lt;b&gt;nom de la tâche&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Image Size</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation>Pourcentage</translation>
    </message>
    <message>
        <source>Set Width</source>
        <translation>Largeur fixe</translation>
    </message>
    <message>
        <source>Set Height</source>
        <translation>Hauteur fixe</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Utiliser un &lt;b&gt;pourcentage&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Utiliser une &lt;b&gt;largeur fixe&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Utiliser une &lt;b&gt;hauteur fixe&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Use &lt;b&gt;a Custom Size&lt;/b&gt; to resize Image(s).</source>
        <translation>Utiliser une &lt;b&gt;taille personnalisée&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Saisir la &lt;b&gt;largeur&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Saisir la &lt;b&gt;hauteur&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Saisir le &lt;b&gt;pourcentage&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>(w)</source>
        <translation>(l)</translation>
    </message>
    <message>
        <source>(h)</source>
        <translation>(h)</translation>
    </message>
    <message>
        <source>File Caption</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Add Prefix</source>
        <translation>Avec préfixe</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Prefix&lt;/b&gt; in front of the Image&apos;s File name.</source>
        <translation>Cochez cette case pour &lt;b&gt;ajouter un préfixe&lt;/b&gt; au début du nom de fichier de l&apos;image.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Prefix&lt;/b&gt;.</source>
        <translation>Saisir le &lt;b&gt;préfixe&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Add Suffix</source>
        <translation>Avec suffixe</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Suffix&lt;/b&gt; at the end of the Image&apos;s File name.</source>
        <translation>Cochez cette case pour &lt;b&gt;ajouter un suffixe&lt;/b&gt; à la fin du nom de fichier de l&apos;image.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Suffix&lt;/b&gt;.</source>
        <translation>Saisir le &lt;b&gt;suffixe&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Draw WaterMark</source>
        <translation>Avec filigrane</translation>
    </message>
    <message>
        <source>Check this Option to &lt;b&gt;Add a Watermark&lt;b&gt; to your Image(s).</source>
        <translation>Cochez cette option pour &lt;b&gt;ajouter un filigrane&lt;b&gt; à vos images.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Customize &lt;b&gt;Watermark Settings&lt;b&gt;.</source>
        <translation>Personnaliser les &lt;b&gt;paramètres du filigrane&lt;b&gt;.</translation>
    </message>
    <message>
        <source>Watermark Options</source>
        <translation>Filigrane</translation>
    </message>
    <message>
        <source>Chose a &lt;b&gt;Resampling Filter&lt;/b&gt; that will be used for your Image(s).</source>
        <translation>Choisissez un &lt;b&gt;filtre de rééchantillonnage&lt;/b&gt; pour vos images.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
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
        <translation>Rééchantillonnage</translation>
    </message>
    <message>
        <source>Define &lt;b&gt;File Format&lt;/b&gt; for your Image(s).</source>
        <translation>Définir le &lt;b&gt;format de fichier&lt;/b&gt; de vos images.</translation>
    </message>
    <message>
        <source>Output Format</source>
        <translation>Format de sortie</translation>
    </message>
    <message>
        <source>As It Is</source>
        <translation>Inchangé</translation>
    </message>
    <message>
        <source>The task list could not be read. It was kept as %1.</source>
        <translation>Impossible de lire la liste des tâches. Elle a été conservée sous %1.</translation>
    </message>
    <message>
        <source>The task list %1 could not be read, and it could not be moved aside (%2). It will not be saved over.</source>
        <translation>Impossible de lire la liste des tâches %1, ni de la mettre de côté (%2). Elle ne sera pas écrasée.</translation>
    </message>
    <message>
        <source>Scalora</source>
        <translation>Scalora</translation>
    </message>
    <message>
        <source>The unreadable task list %1 could not be moved aside (%2), so it was not saved over.</source>
        <translation>La liste des tâches illisible %1 n&apos;a pas pu être mise de côté (%2) ; elle n&apos;a donc pas été écrasée.</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (non disponible)</translation>
    </message>
    <message>
        <source>Ignore EXIF</source>
        <translation>Ignorer l’EXIF</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;resize photos as stored&lt;/b&gt;, without turning them upright by their EXIF orientation.</source>
        <translation>Cochez pour &lt;b&gt;redimensionner les photos telles qu’enregistrées&lt;/b&gt;, sans les redresser selon leur orientation EXIF.</translation>
    </message>
    <message>
        <source>Long Edge</source>
        <translation>Côté long</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;longer side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Ajuster le &lt;b&gt;côté le plus long&lt;/b&gt; à la valeur, en gardant les proportions.</translation>
    </message>
    <message>
        <source>Short Edge</source>
        <translation>Côté court</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;shorter side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Ajuster le &lt;b&gt;côté le plus court&lt;/b&gt; à la valeur, en gardant les proportions.</translation>
    </message>
    <message>
        <source>Insert the &lt;b&gt;Edge Length&lt;/b&gt; to resize Image(s).</source>
        <translation>Saisir la &lt;b&gt;longueur du côté&lt;/b&gt; pour redimensionner les images.</translation>
    </message>
    <message>
        <source>Only Shrink</source>
        <translation>Réduire seulement</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;never enlarge&lt;/b&gt; Image(s) smaller than the new size.</source>
        <translation>Cocher pour &lt;b&gt;ne jamais agrandir&lt;/b&gt; les images plus petites que la nouvelle taille.</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Quality&lt;/b&gt; of JPEG, WebP and AVIF files; 100 makes WebP lossless.</source>
        <translation>La &lt;b&gt;qualité&lt;/b&gt; des fichiers JPEG, WebP et AVIF ; 100 rend le WebP sans perte.</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>What of the &lt;b&gt;Metadata&lt;/b&gt; to keep: all (colour profile, EXIF, XMP, IPTC), the colour profile, copyright and author only, or nothing.</source>
        <translation>Les &lt;b&gt;métadonnées&lt;/b&gt; à garder : toutes (profil de couleur, EXIF, XMP, IPTC), seulement le profil de couleur, le copyright et l&apos;auteur, ou aucune.</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Profile, Copyright</source>
        <translation>Profil, copyright</translation>
    </message>
    <message>
        <source>Strip All</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>To sRGB</source>
        <translation>En sRGB</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;convert colours to sRGB&lt;/b&gt;, as the web expects, when a photo has another colour profile.</source>
        <translation>Cochez ici pour &lt;b&gt;convertir les couleurs en sRGB&lt;/b&gt;, comme le web l&apos;attend, quand une photo a un autre profil de couleur.</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Métadonnées</translation>
    </message>
    <message>
        <source>Stored Colours</source>
        <translation>Couleurs enregistrées</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Other Colour...</source>
        <translation>Autre couleur...</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Background&lt;/b&gt; under the transparent parts of a picture, where the output format keeps no transparency (such as JPEG). &quot;Stored Colours&quot; keeps what the file holds there.</source>
        <translation>Le &lt;b&gt;fond&lt;/b&gt; sous les parties transparentes d’une image, quand le format de sortie ne garde pas la transparence (comme JPEG). &quot;Couleurs enregistrées&quot; garde ce que le fichier contient à cet endroit.</translation>
    </message>
    <message>
        <source>Background: %1</source>
        <translation>Fond : %1</translation>
    </message>
    <message>
        <source>Fixed Width</source>
        <translation>Largeur fixe</translation>
    </message>
    <message>
        <source>Fixed Height</source>
        <translation>Hauteur fixe</translation>
    </message>
    <message>
        <source>Custom Width</source>
        <translation>Largeur personnalisée</translation>
    </message>
    <message>
        <source>Custom Height</source>
        <translation>Hauteur personnalisée</translation>
    </message>
    <message>
        <source>The task list was saved by another copy of Scalora after this one read it. Replace it with the tasks of this window?</source>
        <translation>La liste des tâches a été enregistrée par une autre copie de Scalora après que celle-ci l’a lue. La remplacer par les tâches de cette fenêtre ?</translation>
    </message>
</context>
<context>
    <name>TWaterMartSettingsForm</name>
    <message>
        <source>The file holds no picture.</source>
        <translation>Le fichier ne contient aucune image.</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Filigrane</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Réduire&lt;/b&gt; l&apos;application.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Fermer&lt;/b&gt; l&apos;application.</translation>
    </message>
    <message>
        <source>Sample Image</source>
        <translation>Image d&apos;exemple</translation>
    </message>
    <message>
        <source>Watermark Image</source>
        <translation>Image du filigrane</translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Grayscaled Watermark</source>
        <translation>En niveaux de gris</translation>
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
        <translation>AUCUN</translation>
    </message>
    <message>
        <source>Resampling Filter:</source>
        <translation>Rééchantillonnage :</translation>
    </message>
    <message>
        <source>Draw Method:</source>
        <translation>Mode de dessin :</translation>
    </message>
    <message>
        <source>Use Transparency</source>
        <translation>Avec transparence</translation>
    </message>
    <message>
        <source>By Pixel</source>
        <translation>Par pixel</translation>
    </message>
    <message>
        <source>Fixed Color</source>
        <translation>Couleur fixe</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choose a color&lt;/b&gt; as Transparency.</source>
        <translation>&lt;b&gt;Choisir une couleur&lt;/b&gt; comme transparence.</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>Aucune couleur</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Other Colors...</source>
        <translation>Autres couleurs...</translation>
    </message>
    <message>
        <source>Alignment &amp;&amp; Position</source>
        <translation>Alignement &amp;&amp; position</translation>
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
        <translation>Marges</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alignement</translation>
    </message>
    <message>
        <source>Horizontal:</source>
        <translation>Horizontal :</translation>
    </message>
    <message>
        <source>Vertical:</source>
        <translation>Vertical :</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacité :</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Addition</source>
        <translation>Addition</translation>
    </message>
    <message>
        <source>Subtraction</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Multiplication</source>
        <translation>Multiplication</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>This image cannot be used as a watermark: %1</source>
        <translation>Cette image ne peut pas servir de filigrane : %1</translation>
    </message>
    <message>
        <source>Largest width</source>
        <translation>Largeur max.</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Libre</translation>
    </message>
</context>
<context>
    <name>TqlmAboutForm</name>
    <message>
        <source>Batch image resizing for the desktop. Made with care by Quillmere.</source>
        <translation>Redimensionnement d&apos;images par lots pour le bureau. Conçu avec soin par Quillmere.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateDebugForm</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Update log</source>
        <translation>Journal de mise à jour</translation>
    </message>
    <message>
        <source>Selected log line</source>
        <translation>Ligne du journal sélectionnée</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateInProgressForm</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Progression du téléchargement</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateNoneForm</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Voir les détails</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateProxyForm</name>
    <message>
        <source>Use direct connection</source>
        <translation>Utiliser une connexion directe</translation>
    </message>
    <message>
        <source>Use proxy settings</source>
        <translation>Utiliser un proxy</translation>
    </message>
    <message>
        <source>Proxy Server :</source>
        <translation>Serveur proxy :</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Port :</translation>
    </message>
    <message>
        <source>Proxy User ID :</source>
        <translation>Identifiant proxy :</translation>
    </message>
    <message>
        <source>Proxy Password :</source>
        <translation>Mot de passe proxy :</translation>
    </message>
    <message>
        <source>No keyring is available: the password is kept for this session only.</source>
        <translation>Aucun trousseau de clés disponible : le mot de passe n&apos;est conservé que pour cette session.</translation>
    </message>
    <message>
        <source>Save and continue</source>
        <translation>Enregistrer et continuer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateRestartForm</name>
    <message>
        <source>Restart Now</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateStartForm</name>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher les mises à jour</translation>
    </message>
    <message>
        <source>Download the latest $AppName updates.</source>
        <translation>Téléchargez les dernières mises à jour de $AppName.</translation>
    </message>
    <message>
        <source>Press the </source>
        <translation>Cliquez sur le bouton </translation>
    </message>
    <message>
        <source>&quot;Check For Updates&quot;</source>
        <translation>« Rechercher les mises à jour »</translation>
    </message>
    <message>
        <source> Button below to begin.</source>
        <translation> ci-dessous pour commencer.</translation>
    </message>
    <message>
        <source>This build has no update location, so it does not check for updates.</source>
        <translation>Cette version n&apos;a pas d&apos;adresse de mise à jour : elle ne recherche donc pas de mises à jour.</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurer</translation>
    </message>
</context>
<context>
    <name>scalora::TWebUpdateForm</name>
    <message>
        <source>$AppName Updates</source>
        <translation>Mises à jour de $AppName</translation>
    </message>
    <message>
        <source>Download the latest updates!</source>
        <translation>Téléchargez les dernières mises à jour !</translation>
    </message>
    <message>
        <source>New Version Found!</source>
        <translation>Nouvelle version disponible !</translation>
    </message>
    <message>
        <source>Do you wish to Proceed with automatic Update?</source>
        <translation>Voulez-vous lancer la mise à jour automatique ?</translation>
    </message>
    <message>
        <source>Checking For Updates.</source>
        <translation>Recherche de mises à jour.</translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Téléchargement annulé.</translation>
    </message>
    <message>
        <source>New Update Found.</source>
        <translation>Nouvelle mise à jour trouvée.</translation>
    </message>
    <message>
        <source>Download in progress</source>
        <translation>Téléchargement en cours</translation>
    </message>
    <message>
        <source>No Updates available</source>
        <translation>Aucune mise à jour disponible</translation>
    </message>
    <message>
        <source>There are no new updates available.</source>
        <translation>Aucune nouvelle mise à jour n&apos;est disponible.</translation>
    </message>
    <message>
        <source>You have the latest version.</source>
        <translation>Vous disposez de la dernière version.</translation>
    </message>
    <message>
        <source>Application Restart</source>
        <translation>Redémarrage de l&apos;application</translation>
    </message>
    <message>
        <source>This application needs to be restarted to apply the updates.</source>
        <translation>L&apos;application doit redémarrer pour appliquer les mises à jour.</translation>
    </message>
    <message>
        <source>Confirm to restart now.</source>
        <translation>Confirmez pour redémarrer maintenant.</translation>
    </message>
    <message>
        <source>Update Successful</source>
        <translation>Mise à jour réussie</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>Échec de la mise à jour</translation>
    </message>
    <message>
        <source>There were some errors while updating.</source>
        <translation>Des erreurs se sont produites pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Click below for details.</source>
        <translation>Cliquez ci-dessous pour afficher les détails.</translation>
    </message>
    <message>
        <source>     </source>
        <translation>     </translation>
    </message>
    <message>
        <source>Please wait while downloading Updates.</source>
        <translation>Veuillez patienter pendant le téléchargement des mises à jour.</translation>
    </message>
</context>
</TS>
