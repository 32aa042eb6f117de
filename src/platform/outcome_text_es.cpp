// Spanish.
#include "outcome_text.h"

namespace packs {

namespace {

// Holds the Spanish texts in the same slots as the English ones, since one index is used whatever
// the language: a new reason or fault goes into the same slot here too. Only the order of entries
// is fixed. Placeholders go by name, so they may move within a sentence, as where "{path} lacks a
// function" becomes "a {path} le falta una función", but their spelling must stay untranslated.
// Each plural text needs two forms, for one and for other: a count of 1 world left gives "1 mundo
// más", and 2 gives "2 mundos más". A form may leave out "#", as "un archivo" does.
constexpr Words kWords{
    {"paquete de comportamiento", "paquete de recursos", "paquete de aspectos", "plantilla de mundo"},
    {
        "",
        "no existe ese archivo",
        "no es un archivo",
        "el archivo no está en el almacenamiento de la app",
        "el juego solo abre archivos .mcpack, .mcaddon, .mctemplate y .mcworld",
        "el archivo ocupa más de {size}",
        "este archivo no es un paquete que el juego pueda abrir (un paquete es un archivo ZIP y este no lo es): "
        "descarga el paquete de nuevo desde la página de su autor, como archivo .mcpack o .mcaddon",
        "es un archivo {detail}, no un ZIP: los paquetes son archivos ZIP",
        "es un paquete de Java Edition; no funciona en este juego",
        "este archivo no es un paquete (es un ZIP de un mundo: ábrelo como archivo .mcworld)",
        "este archivo no es un paquete (es un ZIP de imágenes)",
        "este archivo no es un paquete (es un ZIP de {plural:un archivo, que no es un manifest.json|# archivos, "
        "ninguno de ellos un manifest.json})",
        "el paquete está comprimido dentro de una segunda carpeta: comprime su contenido",
        "contiene un nombre de archivo que sale de su carpeta ({detail})",
        "contiene dos veces el archivo {detail}",
        "contiene más de {plural:# archivo|# archivos}",
        "descomprimido ocupa más de {size}",
        "tiene archivos comprimidos unos dentro de otros a más de {plural:# nivel|# niveles}",
        "el archivo está dañado ({detail})",
        "su manifest.json no se puede leer ({detail})",
        "a su manifest.json le falta un {detail} válido",
        "su manifest.json tiene format_version {detail}; el juego lee 1, 2 y 3",
        "su manifest.json no tiene ningún módulo de un tipo que el juego conozca ({detail})",
        "un paquete de aspectos necesita format_version 1 o 2",
        "la carpeta {detail} del juego lleva fuera de ella",
        "no se pudo escribir en la carpeta del juego ({detail})",
        "la importación se detuvo antes de cambiar nada",
        "este dispositivo no puede abrir archivos ZIP: falta la biblioteca zip ({detail})",
        "contiene {detail} a la vez como archivo y como carpeta",
        "el archivo contiene este paquete dos veces; se toma la copia de {detail}",
        "no se puede bloquear la carpeta del juego frente a una segunda importación ({detail}): no se cambió nada",
        "no se pudo escribir en la carpeta del juego y no se pudo devolver el paquete anterior: {detail} puede "
        "estar dañado; su copia de seguridad está en {kept}",
        "no se pudo escribir en la carpeta del juego y no se pudo retirar de nuevo: {detail} puede haber quedado a "
        "medias",
        "este mundo es de la edición Java; conviértelo primero a esta edición",
        "el mundo está comprimido dentro de su carpeta ({detail}): comprime el contenido del mundo, no su carpeta",
        "no hay level.dat en la raíz del archivo: no es un mundo completo",
        "su level.dat no se puede leer ({detail})",
        "su level.dat es un puntero de Git LFS, no los datos del mundo: descarga los archivos reales del mundo",
        "el juego abre los archivos por su extensión: cámbiale el nombre de .zip a {detail}",
        "este archivo contiene un paquete, no un mundo: cámbiale el nombre para que termine en {detail}",
        "este archivo está incompleto: su descarga se detuvo antes del final. Descárgalo de nuevo desde la página "
        "de su autor",
        "la app no pudo leer su propia copia del archivo ({detail}); puede que el archivo esté bien: inténtalo de "
        "nuevo",
        "el juego está abierto ({detail}) y mantiene sus archivos abiertos: cierra el juego y vuelve a pulsar Instalar",
        "necesita {size} en el disco de la carpeta del juego y hay {detail} libres: libera espacio y vuelve a pulsar "
        "Instalar",
        "no es un paquete ni un mundo real: {detail}",
        "la carpeta del juego contiene {detail}, que no se puede leer: puede ser este mismo paquete, así que no se "
        "puso una segunda copia a su lado: haz que esa carpeta se pueda leer o sácala de la carpeta del juego, e "
        "importa "
        "el archivo de nuevo",
    },
    {
        "",
        "su directorio no se puede leer",
        "sus entradas no coinciden con su directorio",
        "una entrada no pasa su suma de comprobación",
        "una entrada está comprimida de una forma que no se puede leer",
        "una entrada está cifrada",
        "termina antes de tiempo",
        "los datos comprimidos de una entrada están rotos",
        "no se puede leer hasta el final",
        "no se puede leer el nombre o el tamaño de una entrada",
        "ocupa más de {size}",
        "está anidado demasiado",
        "no es JSON válido en el byte {count}",
        "no es un objeto JSON",
        "es más corto que su cabecera",
        "no contiene datos de nivel",
        "es más corto de lo que dice su cabecera",
        "es demasiado grande",
        "se anida demasiado en el byte {count}",
        "contiene demasiados valores",
        "termina antes de tiempo en el byte {count}",
        "contiene una etiqueta desconocida en el byte {count}",
        "no empieza por un compuesto",
        "ninguno",
        "un nombre vacío",
        "una ruta absoluta",
        "una letra de unidad",
        "un carácter de control",
        "un paso fuera de su carpeta (..)",
        "una parte vacía o «.»",
        "no se puede crear la carpeta {path}",
        "no se puede escribir {path}",
        "no se puede sincronizar {path}",
        "no se puede renombrar {path}",
        "{path} no es una carpeta",
        "el nombre de carpeta {path} no se puede usar",
        "{path} no se puede reemplazar",
        "{path} está preparado dos veces",
        "{path} ya está ocupado",
        "una carpeta fuera de la carpeta del juego",
        "la carpeta del juego no se puede crear",
        "{path} no está instalada",
        "a {path} le falta una función que usa esta app",
        "la lectura falló",
        "una entrada no tiene los bytes que declara su directorio",
        "{path}: sus tamaños comprimido y real difieren, algo imposible en una entrada sin comprimir",
        "sus entradas se solapan, así que los mismos bytes se descomprimirían muchas veces",
        "{path} se descomprime a {count} veces su tamaño comprimido, más de lo que puede un ZIP",
    },
    {
        "error del sistema {code}",
        "no queda espacio en el disco",
        "la cuota del disco está agotada",
        "permiso denegado",
        "el disco es de solo lectura",
        "el disco informa de un error de entrada/salida",
        "hay demasiados archivos abiertos",
        "un nombre es demasiado largo",
        "no está ahí",
        "ya está ahí",
        "hay un archivo o un enlace donde debería haber una carpeta",
    },
    "{kind} «{name}» {version}: importado en {folder}",                         // imported
    "{kind} «{name}»: actualizado de {previous} a {version}",                   // replaced
    "{kind} «{name}» {version}: ya está en el juego",                           // already
    "«{name}» no se importó: {reason}",                                         // refused
    "{where} no se importó: {reason}",                                          // refusedUnnamed
    "necesita el paquete {uuid} {version}: instálalo también",                  // need
    "necesita el paquete {uuid}: instálalo también",                            // needUnversioned
    "Importado en el juego",                                                    // headImported
    "Ya está en el juego",                                                      // headAlready
    "Importado; necesita otro paquete",                                         // headNeeds
    "Importado en parte",                                                       // headPartly
    "No importado",                                                             // headRefused
    "mundo «{name}» importado en {folder}",                                     // worldImported
    "un mundo importado en {folder}",                                           // worldImportedUnnamed
    "el mundo «{name}» no se importó: {reason}",                                // worldRefused
    "el mundo {where} no se importó: {reason}",                                 // worldRefusedUnnamed
    "lleva el {kind} «{name}» {version} (se queda dentro del mundo)",           // worldCarries
    "usa el {kind} «{name}» {version}, que el juego ya tiene",                  // worldUsesInGame
    "usa el {kind} «{name}» {version}, que este archivo añade al juego",        // worldUsesFromFile
    "usa el {kind} {uuid} {version}, que no lleva consigo: instálalo también",  // worldUses
    "necesita Minecraft {version} o posterior",                                 // worldNeedsVersion
    "necesita Minecraft {version} o posterior, y este juego es anterior: actualiza el juego primero",  // worldNeedsUpdate
    "se jugó por última vez con Minecraft {version}",                                                // worldLastPlayed
    "no guarda terreno (no hay carpeta db): el juego crea terreno nuevo con la semilla del mundo",   // worldNoTerrain
    "se creó en Minecraft Education",                                                                // worldEducation
    "el archivo contiene {plural:# mundo más|# mundos más}: el juego importa un mundo por archivo",  // worldsLeft
    "Mundo importado",                                                                               // headWorld
    "Aparecerá en el juego cuando el juego se vuelva a abrir.",                                      // afterRestart
};

}  // namespace

// Returns the one shared Spanish table, which lives as long as the program, so a caller may keep
// the reference and must not try to free it. Its plural texts have to be read with the plural rule
// for "es", which knows two categories. With the Russian rule a count of 5 would ask for a third
// form, "many", and no text here has one. The language code used for counting must therefore match
// the table the words come from.
const Words& wordsEs() {
    return kWords;
}

}  // namespace packs
