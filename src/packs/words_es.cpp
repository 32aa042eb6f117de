// Spanish.
#include "words.h"

namespace packs {

const Words& wordsEs() {
    static const Words w{
        {"paquete de comportamiento", "paquete de recursos", "paquete de aspectos", "plantilla de mundo"},
        {
            "",
            "no existe ese archivo",
            "no es un archivo",
            "el archivo no está en el almacenamiento de la app",
            "el juego solo abre archivos .mcpack, .mcaddon, .mctemplate y .mcworld",
            "el archivo ocupa más de {size}",
            "este archivo no es un paquete: los paquetes son archivos ZIP y este no lo es",
            "es un archivo {detail}, no un ZIP: los paquetes son archivos ZIP",
            "es un paquete de Java Edition; no funciona en este juego",
            "este archivo no es un paquete (es un ZIP de un mundo: ábrelo como archivo .mcworld)",
            "este archivo no es un paquete (es un ZIP de imágenes)",
            "este archivo no es un paquete (es un ZIP de {count} archivos, ninguno de ellos un manifest.json)",
            "el paquete está comprimido dentro de una segunda carpeta: comprime su contenido",
            "contiene un nombre de archivo que sale de su carpeta ({detail})",
            "contiene dos veces el archivo {detail}",
            "contiene más de {count} archivos",
            "descomprimido ocupa más de {size}",
            "tiene archivos comprimidos unos dentro de otros a más de {count} niveles",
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
            "la carpeta del juego contiene {detail}, que no se puede leer: puede ser este mismo paquete, así que no se "
            "puso una segunda copia a su lado",
        },
        "{kind} «{name}» {version}: importado en {folder}",
        "{kind} «{name}»: actualizado de {previous} a {version}",
        "{kind} «{name}» {version}: ya está en el juego",
        "«{name}» no se importó: {reason}",
        "{where} no se importó: {reason}",
        "necesita el paquete {uuid} {version}: instálalo también",
        "necesita el paquete {uuid}: instálalo también",
        "Importado en el juego",
        "Ya está en el juego",
        "Importado; necesita otro paquete",
        "Importado en parte",
        "No importado",
        "mundo «{name}» importado en {folder}",
        "un mundo importado en {folder}",
        "el mundo «{name}» no se importó: {reason}",
        "el mundo {where} no se importó: {reason}",
        "lleva el {kind} «{name}» {version} (se queda dentro del mundo)",
        "usa el {kind} «{name}» {version}, que el juego ya tiene",
        "usa el {kind} {uuid} {version}, que no lleva consigo: instálalo también",
        "necesita Minecraft {version} o posterior: actualiza el juego primero",
        "se jugó por última vez con Minecraft {version}",
        "no guarda terreno (no hay carpeta db): el juego crea terreno nuevo con la semilla del mundo",
        "se creó en Minecraft Education",
        "el archivo contiene {count} mundos más: el juego importa un mundo por archivo",
        "Mundo importado",
    };
    return w;
}

}  // namespace packs
