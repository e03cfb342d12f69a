<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>QObject</name>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Redimensionar ahora las imágenes seleccionadas.</translation>
    </message>
</context>
<context>
    <name>RunWithProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TAppOptionsPage</name>
    <message>
        <source>Saving Options</source>
        <translation>Guardado</translation>
    </message>
    <message>
        <source>&amp;Orginal File Folder</source>
        <translation>Carpeta &amp;original</translation>
    </message>
    <message>
        <source>New Files will be placed in the &lt;b&gt;Source Folders&lt;/b&gt;.</source>
        <translation>Los archivos nuevos se guardarán en las &lt;b&gt;carpetas de origen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Selected O&amp;utput Folder</source>
        <translation>Carpeta de &amp;destino elegida</translation>
    </message>
    <message>
        <source>New Files will be placed in a &lt;b&gt;specified directory&lt;/b&gt;.</source>
        <translation>Los archivos nuevos se guardarán en una &lt;b&gt;carpeta indicada&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Select Output Directory</source>
        <translation>Seleccionar carpeta de destino</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Examinar...</translation>
    </message>
    <message>
        <source>Over&amp;write existing files</source>
        <translation>&amp;Sobrescribir archivos existentes</translation>
    </message>
    <message>
        <source>Performance Options</source>
        <translation>Rendimiento</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Fast &amp;JPEG decoding (approximate)</source>
        <translation>Decodificación &amp;JPEG rápida (aproximada)</translation>
    </message>
    <message>
        <source>Decode JPEG files at a &lt;b&gt;reduced scale&lt;/b&gt; when every task shrinks them: faster, slightly different pixels.</source>
        <translation>Decodificar los archivos JPEG a &lt;b&gt;escala reducida&lt;/b&gt; cuando todas las tareas los reducen: más rápido, píxeles ligeramente distintos.</translation>
    </message>
    <message>
        <source>Max T&amp;hread Count:</source>
        <translation>Número máx. de &amp;hilos:</translation>
    </message>
    <message>
        <source>Max Read &amp;Buffer Size:</source>
        <translation>Tamaño máx. de &amp;búfer:</translation>
    </message>
    <message>
        <source>Update Options</source>
        <translation>Actualizaciones</translation>
    </message>
    <message>
        <source>&amp;Check for Updates on Application Start</source>
        <translation>B&amp;uscar actualizaciones al iniciar</translation>
    </message>
    <message>
        <source>Language Settings</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface &amp;Language</source>
        <translation>&amp;Idioma de la interfaz</translation>
    </message>
    <message>
        <source>(Total Physical Memory Installed : XXX)</source>
        <translation>(Memoria física total instalada: XXX)</translation>
    </message>
    <message>
        <source>&amp;Keep folder structure</source>
        <translation>&amp;Mantener subcarpetas</translation>
    </message>
    <message>
        <source>Files from folders go into the &lt;b&gt;same sub-folders&lt;/b&gt; of the output folder.</source>
        <translation>Los archivos de carpetas van a las &lt;b&gt;mismas subcarpetas&lt;/b&gt; de la carpeta de destino.</translation>
    </message>
</context>
<context>
    <name>TFileSelectPage</name>
    <message>
        <source>Tree View</source>
        <translation>Vista de árbol</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vista de lista</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;List&lt;/b&gt;.</source>
        <translation>Ver los archivos seleccionados como &lt;b&gt;lista&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Folder View</source>
        <translation>Vista de carpetas</translation>
    </message>
    <message>
        <source>View Selected Files as a &lt;b&gt;Tree Structure&lt;/b&gt;.</source>
        <translation>Ver los archivos seleccionados como &lt;b&gt;estructura de árbol&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Lista de archivos</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Image Type</source>
        <translation>Tipo de imagen</translation>
    </message>
    <message>
        <source>&amp;Add Image(s)</source>
        <translation>Añadir &amp;imagen(es)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Add Image(s)&lt;/b&gt; to File List.</source>
        <translation>&lt;b&gt;Añadir imágenes&lt;/b&gt; a la lista de archivos.</translation>
    </message>
    <message>
        <source>&amp;Remove         </source>
        <translation>&amp;Quitar         </translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; selected Image from File List.</source>
        <translation>&lt;b&gt;Quitar&lt;/b&gt; la imagen seleccionada de la lista de archivos.</translation>
    </message>
    <message>
        <source>Clear &amp;List        </source>
        <translation>Vaciar &amp;lista      </translation>
    </message>
    <message>
        <source>&lt;b&gt;Remove&lt;/b&gt; all Images from File List.</source>
        <translation>&lt;b&gt;Quitar&lt;/b&gt; todas las imágenes de la lista de archivos.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Show or Hide &lt;b&gt;Preview&lt;/b&gt; of selected Image.</source>
        <translation>Mostrar u ocultar la &lt;b&gt;vista previa&lt;/b&gt; de la imagen seleccionada.</translation>
    </message>
    <message>
        <source>&amp;Remove Image</source>
        <translation>&amp;Quitar imagen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Vaciar &amp;lista</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>&amp;List View</source>
        <translation>Vista de &amp;lista</translation>
    </message>
    <message>
        <source>&amp;Folder View</source>
        <translation>Vista de &amp;carpetas</translation>
    </message>
    <message>
        <source>All supported images</source>
        <translation>Todas las imágenes compatibles</translation>
    </message>
    <message>
        <source>All (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</source>
        <translation>Todos (*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|Cursor files (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Network Graphics (*.png)|*.png</translation>
    </message>
    <message>
        <source>Reading folders...</source>
        <translation>Leyendo carpetas...</translation>
    </message>
    <message>
        <source>Searching for images...</source>
        <translation>Buscando imágenes...</translation>
    </message>
    <message>
        <source>More Buttons</source>
        <translation>Más botones</translation>
    </message>
    <message>
        <source>These folders could not be read, so their images are not in the list:</source>
        <translation>No se pudieron leer estas carpetas, así que sus imágenes no están en la lista:</translation>
    </message>
</context>
<context>
    <name>TFolderTreeModel</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Nombre de archivo / carpeta</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>The help file %1 cannot be found.</source>
        <translation>No se encuentra el archivo de ayuda %1.</translation>
    </message>
    <message>
        <source>Scalora Help</source>
        <translation>Ayuda de Scalora</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Previous page (%1)</source>
        <translation>Página anterior (%1)</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
    <message>
        <source>Next page (%1)</source>
        <translation>Página siguiente (%1)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Contents (%1)</source>
        <translation>Contenido (%1)</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Texto de ayuda</translation>
    </message>
</context>
<context>
    <name>TProcessingPage</name>
    <message>
        <source>Files on List:</source>
        <translation>Archivos en la lista:</translation>
    </message>
    <message>
        <source>Processed Files</source>
        <translation>Archivos procesados</translation>
    </message>
    <message>
        <source>Elapsed Time:</source>
        <translation>Tiempo transcurrido:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Archivo actual:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Read Buffer:</source>
        <translation>Búfer de lectura:</translation>
    </message>
    <message>
        <source>Process Finished.</source>
        <translation>Proceso finalizado.</translation>
    </message>
    <message>
        <source>File(s) successfully processed.</source>
        <translation>Archivo(s) procesado(s) correctamente.</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in their source folders. </source>
        <translation>Consejo: las imágenes nuevas están en sus carpetas de origen. </translation>
    </message>
    <message>
        <source>You can specify an output directory in the Icon Settings.</source>
        <translation>Puede indicar una carpeta de destino en «Configuración».</translation>
    </message>
    <message>
        <source>Hint: your new Images are located in your specified output directory. </source>
        <translation>Consejo: las imágenes nuevas están en la carpeta de destino indicada. </translation>
    </message>
    <message>
        <source>Click here to open this directory.</source>
        <translation>Haga clic aquí para abrir esta carpeta.</translation>
    </message>
    <message>
        <source>&amp;Open Output Directory</source>
        <translation>A&amp;brir carpeta de destino</translation>
    </message>
    <message>
        <source>Error Log:</source>
        <translation>Registro de errores:</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Completado</translation>
    </message>
    <message>
        <source>%1 File(s) failed. See the Error Log.</source>
        <translation>%1 archivo(s) con errores. Consulte el registro de errores.</translation>
    </message>
</context>
<context>
    <name>TScaloraForm</name>
    <message>
        <source>Brought to You by</source>
        <translation>Ofrecido por</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Tarea</translation>
    </message>
    <message>
        <source>     &amp;Files</source>
        <translation>     &amp;Archivos</translation>
    </message>
    <message>
        <source>Manage &lt;b&gt;File List&lt;/b&gt;.</source>
        <translation>Gestionar la &lt;b&gt;lista de archivos&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>   &amp;Tasks</source>
        <translation>   &amp;Tareas</translation>
    </message>
    <message>
        <source>Set up &lt;b&gt;Resizing Options&lt;/b&gt;.</source>
        <translation>Configurar las &lt;b&gt;opciones de redimensionado&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configuración</translation>
    </message>
    <message>
        <source>Set your output directory and customize &lt;b&gt;Application Settings&lt;/b&gt;.</source>
        <translation>Indicar la carpeta de destino y personalizar la &lt;b&gt;configuración de la aplicación&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>  &amp;Finish</source>
        <translation>  &amp;Finalizar</translation>
    </message>
    <message>
        <source>Resize selected Image(s) now.</source>
        <translation>Redimensionar ahora las imágenes seleccionadas.</translation>
    </message>
    <message>
        <source>Reno&amp;vix</source>
        <translation>Reno&amp;vix</translation>
    </message>
    <message>
        <source>Check for &lt;b&gt;Updates&lt;/b&gt;.</source>
        <translation>Buscar &lt;b&gt;actualizaciones&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>View &amp;Results</source>
        <translation>Ver &amp;resultados</translation>
    </message>
    <message>
        <source>Review &lt;b&gt;Results&lt;/b&gt; from last operation.</source>
        <translation>Revisar los &lt;b&gt;resultados&lt;/b&gt; de la última operación.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Consejo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>&lt;b&gt;About&lt;/b&gt; this Application.</source>
        <translation>&lt;b&gt;Acerca de&lt;/b&gt; esta aplicación.</translation>
    </message>
    <message>
        <source>About &amp;&amp; Help</source>
        <translation>Info &amp;&amp; ayuda</translation>
    </message>
    <message>
        <source>Quick Start Guide</source>
        <translation>Guía de inicio rápido</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>Quillmere Web Site</source>
        <translation>Sitio web de Quillmere</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Minimizar&lt;/b&gt; la aplicación.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Cerrar&lt;/b&gt; la aplicación.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Cerrar igualmente</translation>
    </message>
</context>
<context>
    <name>TScaloraGlobalsForm</name>
    <message>
        <source>As It Is</source>
        <translation>Sin cambios</translation>
    </message>
    <message>
        <source>File does not exist.</source>
        <translation>El archivo no existe.</translation>
    </message>
    <message>
        <source>No Files selected.</source>
        <translation>No hay archivos seleccionados.</translation>
    </message>
    <message>
        <source>No Tasks selected.</source>
        <translation>No hay tareas seleccionadas.</translation>
    </message>
    <message>
        <source>Please choose an output folder.</source>
        <translation>Elija una carpeta de destino.</translation>
    </message>
    <message>
        <source>The output folder must be a full path.</source>
        <translation>La carpeta de destino debe ser una ruta completa.</translation>
    </message>
    <message>
        <source>The task list could not be saved: %1</source>
        <translation>No se pudo guardar la lista de tareas: %1</translation>
    </message>
    <message>
        <source>The settings could not be read from %1: %2

The defaults are shown instead, with &quot;Overwrite existing files&quot; turned off so that no file is replaced unasked.</source>
        <translation>No se pudo leer la configuración de %1: %2

Se muestran los valores predeterminados, con «Sobrescribir archivos existentes» desactivado para que no se reemplace ningún archivo sin preguntar.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>No se pudo guardar la configuración en %1: %2</translation>
    </message>
</context>
<context>
    <name>TSettingsTexts</name>
    <message>
        <source>its contents are not in the expected form</source>
        <translation>su contenido no tiene la forma esperada</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>no se pudo escribir el archivo</translation>
    </message>
</context>
<context>
    <name>TSystemTreeForm</name>
    <message>
        <source>File / Folder Name</source>
        <translation>Nombre de archivo / carpeta</translation>
    </message>
</context>
<context>
    <name>TTaskEditorPage</name>
    <message>
        <source>Task</source>
        <translation>Tarea</translation>
    </message>
    <message>
        <source>Planned Tasks</source>
        <translation>Tareas previstas</translation>
    </message>
    <message>
        <source>&lt;b&gt;Planned Tasks:&lt;/b&gt;&lt;br&gt;You can set multiple tasks that will be performed on your selected file list.</source>
        <translation>&lt;b&gt;Tareas previstas:&lt;/b&gt;&lt;br&gt;Puede definir varias tareas que se aplicarán a los archivos seleccionados.</translation>
    </message>
    <message>
        <source>A &lt;b&gt;List of your Tasks&lt;/b&gt;. Each task can be set up seperately to produce different Output.</source>
        <translation>La &lt;b&gt;lista de sus tareas&lt;/b&gt;. Cada tarea puede configurarse por separado para obtener un resultado distinto.</translation>
    </message>
    <message>
        <source>&amp;Add New Task</source>
        <translation>&amp;Nueva tarea</translation>
    </message>
    <message>
        <source>Add a &lt;b&gt;New Task&lt;/b&gt; to the list.</source>
        <translation>Añadir una &lt;b&gt;nueva tarea&lt;/b&gt; a la lista.</translation>
    </message>
    <message>
        <source>&amp;Clear Tasks</source>
        <translation>&amp;Borrar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Reset the Task List&lt;/b&gt; to default.</source>
        <translation>&lt;b&gt;Restablecer la lista de tareas&lt;/b&gt; a los valores predeterminados.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Delete&lt;/b&gt; Selected Task</source>
        <translation>&lt;b&gt;Eliminar&lt;/b&gt; la tarea seleccionada</translation>
    </message>
    <message>
        <source>Delete Selected Task</source>
        <translation>Eliminar la tarea seleccionada</translation>
    </message>
    <message>
        <source>Resizing Options for selected Task.</source>
        <translation>Redimensionado de la tarea seleccionada.</translation>
    </message>
    <message>
        <source>Change the &lt;b&gt;Task Label&lt;/b&gt;</source>
        <translation>Cambiar el &lt;b&gt;nombre de la tarea&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Image Size</source>
        <translation>Dimensiones</translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation>Porcentaje</translation>
    </message>
    <message>
        <source>Set Width</source>
        <translation>Ancho fijo</translation>
    </message>
    <message>
        <source>Set Height</source>
        <translation>Alto fijo</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>A medida</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Usar un &lt;b&gt;porcentaje&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Usar un &lt;b&gt;ancho fijo&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Use a &lt;b&gt;Fixed Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Usar un &lt;b&gt;alto fijo&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Use &lt;b&gt;a Custom Size&lt;/b&gt; to resize Image(s).</source>
        <translation>Usar un &lt;b&gt;tamaño a medida&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Width Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Introducir el &lt;b&gt;ancho&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Height Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Introducir el &lt;b&gt;alto&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Percentage Value&lt;/b&gt; to resize Image(s).</source>
        <translation>Introducir el &lt;b&gt;porcentaje&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>(w)</source>
        <translation>(an)</translation>
    </message>
    <message>
        <source>(h)</source>
        <translation>(al)</translation>
    </message>
    <message>
        <source>File Caption</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>Add Prefix</source>
        <translation>Con prefijo</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Prefix&lt;/b&gt; in front of the Image&apos;s File name.</source>
        <translation>Marque esta casilla para &lt;b&gt;añadir un prefijo&lt;/b&gt; delante del nombre de archivo de la imagen.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Prefix&lt;/b&gt;.</source>
        <translation>Introducir el &lt;b&gt;prefijo&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Add Suffix</source>
        <translation>Con sufijo</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;add a Suffix&lt;/b&gt; at the end of the Image&apos;s File name.</source>
        <translation>Marque esta casilla para &lt;b&gt;añadir un sufijo&lt;/b&gt; al final del nombre de archivo de la imagen.</translation>
    </message>
    <message>
        <source>Insert &lt;b&gt;Suffix&lt;/b&gt;.</source>
        <translation>Introducir el &lt;b&gt;sufijo&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Draw WaterMark</source>
        <translation>Con marca de agua</translation>
    </message>
    <message>
        <source>Check this Option to &lt;b&gt;Add a Watermark&lt;b&gt; to your Image(s).</source>
        <translation>Marque esta opción para &lt;b&gt;añadir una marca de agua&lt;b&gt; a sus imágenes.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurar</translation>
    </message>
    <message>
        <source>Customize &lt;b&gt;Watermark Settings&lt;b&gt;.</source>
        <translation>Personalizar la &lt;b&gt;configuración de la marca de agua&lt;b&gt;.</translation>
    </message>
    <message>
        <source>Watermark Options</source>
        <translation>Marca de agua</translation>
    </message>
    <message>
        <source>Chose a &lt;b&gt;Resampling Filter&lt;/b&gt; that will be used for your Image(s).</source>
        <translation>Elija un &lt;b&gt;filtro de remuestreo&lt;/b&gt; para sus imágenes.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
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
        <translation>Filtro de remuestreo</translation>
    </message>
    <message>
        <source>Define &lt;b&gt;File Format&lt;/b&gt; for your Image(s).</source>
        <translation>Definir el &lt;b&gt;formato de archivo&lt;/b&gt; de sus imágenes.</translation>
    </message>
    <message>
        <source>Output Format</source>
        <translation>Formato de salida</translation>
    </message>
    <message>
        <source>As It Is</source>
        <translation>Sin cambios</translation>
    </message>
    <message>
        <source>The task list could not be read. It was kept as %1.</source>
        <translation>No se pudo leer la lista de tareas. Se ha conservado como %1.</translation>
    </message>
    <message>
        <source>The task list %1 could not be read, and it could not be moved aside (%2). It will not be saved over.</source>
        <translation>No se pudo leer la lista de tareas %1 ni apartarla (%2). No se sobrescribirá.</translation>
    </message>
    <message>
        <source>Scalora</source>
        <translation>Scalora</translation>
    </message>
    <message>
        <source>The unreadable task list %1 could not be moved aside (%2), so it was not saved over.</source>
        <translation>No se pudo apartar la lista de tareas ilegible %1 (%2), así que no se ha sobrescrito.</translation>
    </message>
    <message>
        <source>%1 (not available)</source>
        <translation>%1 (no disponible)</translation>
    </message>
    <message>
        <source>Ignore EXIF</source>
        <translation>Ignorar EXIF</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;resize photos as stored&lt;/b&gt;, without turning them upright by their EXIF orientation.</source>
        <translation>Marque para &lt;b&gt;redimensionar las fotos tal como están guardadas&lt;/b&gt;, sin enderezarlas según su orientación EXIF.</translation>
    </message>
    <message>
        <source>Long Edge</source>
        <translation>Lado largo</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;longer side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Ajustar el &lt;b&gt;lado más largo&lt;/b&gt; al valor, manteniendo la proporción.</translation>
    </message>
    <message>
        <source>Short Edge</source>
        <translation>Lado corto</translation>
    </message>
    <message>
        <source>Fit the &lt;b&gt;shorter side&lt;/b&gt; to the value, keeping the aspect.</source>
        <translation>Ajustar el &lt;b&gt;lado más corto&lt;/b&gt; al valor, manteniendo la proporción.</translation>
    </message>
    <message>
        <source>Insert the &lt;b&gt;Edge Length&lt;/b&gt; to resize Image(s).</source>
        <translation>Introducir la &lt;b&gt;longitud del lado&lt;/b&gt; para redimensionar las imágenes.</translation>
    </message>
    <message>
        <source>Only Shrink</source>
        <translation>Solo reducir</translation>
    </message>
    <message>
        <source>Check here to &lt;b&gt;never enlarge&lt;/b&gt; Image(s) smaller than the new size.</source>
        <translation>Marcar para &lt;b&gt;no ampliar nunca&lt;/b&gt; las imágenes más pequeñas que el nuevo tamaño.</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Quality&lt;/b&gt; of JPEG, WebP and AVIF files; 100 makes WebP lossless.</source>
        <translation>La &lt;b&gt;calidad&lt;/b&gt; de los archivos JPEG, WebP y AVIF; 100 guarda WebP sin pérdida.</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>What of the &lt;b&gt;Metadata&lt;/b&gt; to keep: all (colour profile, EXIF, XMP, IPTC), the colour profile, copyright and author only, or nothing.</source>
        <translation>Qué &lt;b&gt;metadatos&lt;/b&gt; conservar: todos (perfil de color, EXIF, XMP, IPTC), solo el perfil de color, el copyright y el autor, o ninguno.</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Conservar</translation>
    </message>
    <message>
        <source>Profile, Copyright</source>
        <translation>Perfil, copyright</translation>
    </message>
    <message>
        <source>Strip All</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>To sRGB</source>
        <translation>A sRGB</translation>
    </message>
    <message>
        <source>Check this to &lt;b&gt;convert colours to sRGB&lt;/b&gt;, as the web expects, when a photo has another colour profile.</source>
        <translation>Marque aquí para &lt;b&gt;convertir los colores a sRGB&lt;/b&gt;, como espera la web, cuando una foto tiene otro perfil de color.</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadatos</translation>
    </message>
    <message>
        <source>Stored Colours</source>
        <translation>Colores guardados</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Other Colour...</source>
        <translation>Otro color...</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Background&lt;/b&gt; under the transparent parts of a picture, where the output format keeps no transparency (such as JPEG). &quot;Stored Colours&quot; keeps what the file holds there.</source>
        <translation>El &lt;b&gt;fondo&lt;/b&gt; bajo las partes transparentes de una imagen, cuando el formato de salida no guarda transparencia (como JPEG). &quot;Colores guardados&quot; conserva lo que el archivo tiene ahí.</translation>
    </message>
    <message>
        <source>Background: %1</source>
        <translation>Fondo: %1</translation>
    </message>
    <message>
        <source>Fixed Width</source>
        <translation>Ancho fijo</translation>
    </message>
    <message>
        <source>Fixed Height</source>
        <translation>Alto fijo</translation>
    </message>
    <message>
        <source>Custom Width</source>
        <translation>Ancho personalizado</translation>
    </message>
    <message>
        <source>Custom Height</source>
        <translation>Alto personalizado</translation>
    </message>
    <message>
        <source>The task list was saved by another copy of Scalora after this one read it. Replace it with the tasks of this window?</source>
        <translation>Otra copia de Scalora guardó la lista de tareas después de que esta la leyera. ¿Reemplazarla con las tareas de esta ventana?</translation>
    </message>
</context>
<context>
    <name>TWaterMartSettingsForm</name>
    <message>
        <source>The file holds no picture.</source>
        <translation>El archivo no contiene ninguna imagen.</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>Imágenes (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Marca de agua</translation>
    </message>
    <message>
        <source>&lt;b&gt;Minimize&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Minimizar&lt;/b&gt; la aplicación.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Close&lt;/b&gt; Application.</source>
        <translation>&lt;b&gt;Cerrar&lt;/b&gt; la aplicación.</translation>
    </message>
    <message>
        <source>Sample Image</source>
        <translation>Imagen de muestra</translation>
    </message>
    <message>
        <source>Watermark Image</source>
        <translation>Imagen de marca de agua</translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Grayscaled Watermark</source>
        <translation>Marca de agua en grises</translation>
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
        <translation>NINGUNO</translation>
    </message>
    <message>
        <source>Resampling Filter:</source>
        <translation>Filtro de remuestreo:</translation>
    </message>
    <message>
        <source>Draw Method:</source>
        <translation>Método de dibujo:</translation>
    </message>
    <message>
        <source>Use Transparency</source>
        <translation>Usar transparencia</translation>
    </message>
    <message>
        <source>By Pixel</source>
        <translation>Por píxel</translation>
    </message>
    <message>
        <source>Fixed Color</source>
        <translation>Color fijo</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choose a color&lt;/b&gt; as Transparency.</source>
        <translation>&lt;b&gt;Elegir un color&lt;/b&gt; como transparencia.</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>Sin color</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Other Colors...</source>
        <translation>Otros colores...</translation>
    </message>
    <message>
        <source>Alignment &amp;&amp; Position</source>
        <translation>Alineación &amp;&amp; posición</translation>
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
        <translation>Márgenes</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alineación</translation>
    </message>
    <message>
        <source>Horizontal:</source>
        <translation>Horizontal:</translation>
    </message>
    <message>
        <source>Vertical:</source>
        <translation>Vertical:</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Desplazamiento</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidad:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Superior</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Inferior</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Addition</source>
        <translation>Suma</translation>
    </message>
    <message>
        <source>Subtraction</source>
        <translation>Resta</translation>
    </message>
    <message>
        <source>Multiplication</source>
        <translation>Multiplicación</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Superior izquierda</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Superior derecha</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Inferior izquierda</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Inferior derecha</translation>
    </message>
    <message>
        <source>This image cannot be used as a watermark: %1</source>
        <translation>Esta imagen no se puede usar como marca de agua: %1</translation>
    </message>
    <message>
        <source>Largest width</source>
        <translation>Ancho máximo</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Cualquiera</translation>
    </message>
</context>
<context>
    <name>TqlmAboutForm</name>
    <message>
        <source>Batch image resizing for the desktop. Made with care by Quillmere.</source>
        <translation>Redimensionado de imágenes por lotes para el escritorio. Hecho con esmero por Quillmere.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateDebugForm</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Update log</source>
        <translation>Registro de actualización</translation>
    </message>
    <message>
        <source>Selected log line</source>
        <translation>Línea de registro seleccionada</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateInProgressForm</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Download progress</source>
        <translation>Progreso de la descarga</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateNoneForm</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Ver detalles</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateProxyForm</name>
    <message>
        <source>Use direct connection</source>
        <translation>Usar conexión directa</translation>
    </message>
    <message>
        <source>Use proxy settings</source>
        <translation>Usar un proxy</translation>
    </message>
    <message>
        <source>Proxy Server :</source>
        <translation>Servidor proxy:</translation>
    </message>
    <message>
        <source>Port :</source>
        <translation>Puerto:</translation>
    </message>
    <message>
        <source>Proxy User ID :</source>
        <translation>Usuario del proxy:</translation>
    </message>
    <message>
        <source>Proxy Password :</source>
        <translation>Contraseña del proxy:</translation>
    </message>
    <message>
        <source>No keyring is available: the password is kept for this session only.</source>
        <translation>No hay ningún llavero disponible: la contraseña solo se guarda durante esta sesión.</translation>
    </message>
    <message>
        <source>Save and continue</source>
        <translation>Guardar y continuar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateRestartForm</name>
    <message>
        <source>Restart Now</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>scalora::TUpdateStartForm</name>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Download the latest $AppName updates.</source>
        <translation>Descargue las últimas actualizaciones de $AppName.</translation>
    </message>
    <message>
        <source>Press the </source>
        <translation>Pulse el botón </translation>
    </message>
    <message>
        <source>&quot;Check For Updates&quot;</source>
        <translation>«Buscar actualizaciones»</translation>
    </message>
    <message>
        <source> Button below to begin.</source>
        <translation> de abajo para empezar.</translation>
    </message>
    <message>
        <source>This build has no update location, so it does not check for updates.</source>
        <translation>Esta compilación no tiene ubicación de actualizaciones, por lo que no las busca.</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configurar</translation>
    </message>
</context>
<context>
    <name>scalora::TWebUpdateForm</name>
    <message>
        <source>$AppName Updates</source>
        <translation>Actualizaciones de $AppName</translation>
    </message>
    <message>
        <source>Download the latest updates!</source>
        <translation>¡Descargue las últimas actualizaciones!</translation>
    </message>
    <message>
        <source>New Version Found!</source>
        <translation>¡Nueva versión encontrada!</translation>
    </message>
    <message>
        <source>Do you wish to Proceed with automatic Update?</source>
        <translation>¿Desea continuar con la actualización automática?</translation>
    </message>
    <message>
        <source>Checking For Updates.</source>
        <translation>Buscando actualizaciones.</translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Descarga cancelada.</translation>
    </message>
    <message>
        <source>New Update Found.</source>
        <translation>Nueva actualización encontrada.</translation>
    </message>
    <message>
        <source>Download in progress</source>
        <translation>Descarga en curso</translation>
    </message>
    <message>
        <source>No Updates available</source>
        <translation>No hay actualizaciones disponibles</translation>
    </message>
    <message>
        <source>There are no new updates available.</source>
        <translation>No hay nuevas actualizaciones disponibles.</translation>
    </message>
    <message>
        <source>You have the latest version.</source>
        <translation>Ya tiene la última versión.</translation>
    </message>
    <message>
        <source>Application Restart</source>
        <translation>Reinicio de la aplicación</translation>
    </message>
    <message>
        <source>This application needs to be restarted to apply the updates.</source>
        <translation>Es necesario reiniciar la aplicación para aplicar las actualizaciones.</translation>
    </message>
    <message>
        <source>Confirm to restart now.</source>
        <translation>Confirme para reiniciar ahora.</translation>
    </message>
    <message>
        <source>Update Successful</source>
        <translation>Actualización correcta</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>Error en la actualización</translation>
    </message>
    <message>
        <source>There were some errors while updating.</source>
        <translation>Se produjeron errores durante la actualización.</translation>
    </message>
    <message>
        <source>Click below for details.</source>
        <translation>Haga clic abajo para ver los detalles.</translation>
    </message>
    <message>
        <source>     </source>
        <translation>     </translation>
    </message>
    <message>
        <source>Please wait while downloading Updates.</source>
        <translation>Espere mientras se descargan las actualizaciones.</translation>
    </message>
</context>
</TS>
