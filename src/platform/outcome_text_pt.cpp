// Portuguese.
#include "outcome_text.h"

namespace packs {

namespace {

// The rows have no keys, so position alone ties a text to its meaning: the first list follows
// PackKind, the second Why, the third Fault. Index 0 of the second and third is the empty text for
// None. Swapping two rows still compiles and words the wrong failure. Literals on neighbouring
// lines without a comma join into one row, so a dropped comma merges two. Reasons start in lower
// case, without a full stop, because they land after a colon: “{name}” não foi importado: não é um
// arquivo. Keep names inside braces untranslated; a plural field gives singular, then plural: #
// arquivo|# arquivos.
constexpr Words kWords{
    {"pacote de comportamento", "pacote de recursos", "pacote de skins", "modelo de mundo"},
    {
        "",
        "esse arquivo não existe",
        "não é um arquivo",
        "o arquivo não está no armazenamento do app",
        "o jogo abre apenas arquivos .mcpack, .mcaddon, .mctemplate e .mcworld",
        "o arquivo tem mais de {size}",
        "este arquivo não é um pacote que o jogo consiga abrir (um pacote é um arquivo ZIP, e este não é): baixe o "
        "pacote de novo na página do autor, como arquivo .mcpack ou .mcaddon",
        "é um arquivo {detail}, não um ZIP: pacotes são arquivos ZIP",
        "este é um pacote da Java Edition; ele não funciona neste jogo",
        "este arquivo não é um pacote (é um ZIP de um mundo: abra-o como arquivo .mcworld)",
        "este arquivo não é um pacote (é um ZIP de imagens)",
        "este arquivo não é um pacote (é um ZIP de {plural:# arquivo, que não é um manifest.json|# arquivos, "
        "nenhum deles um manifest.json})",
        "o pacote está compactado dentro de uma segunda pasta: compacte o conteúdo dela",
        "ele contém um nome de arquivo que sai da sua pasta ({detail})",
        "ele contém o arquivo {detail} duas vezes",
        "ele contém mais de {plural:# arquivo|# arquivos}",
        "descompactado, ele tem mais de {size}",
        "ele tem arquivos compactados uns dentro dos outros a mais de {plural:# nível|# níveis}",
        "o arquivo está danificado ({detail})",
        "o manifest.json dele não pode ser lido ({detail})",
        "falta ao manifest.json dele um {detail} válido",
        "o manifest.json dele tem format_version {detail}; o jogo lê 1, 2 e 3",
        "o manifest.json dele não tem nenhum módulo de um tipo que o jogo conheça ({detail})",
        "um pacote de skins precisa de format_version 1 ou 2",
        "a pasta {detail} do jogo leva para fora dele",
        "não foi possível gravá-lo na pasta do jogo ({detail})",
        "a importação foi interrompida antes de mudar qualquer coisa",
        "este aparelho não consegue abrir arquivos ZIP: falta a biblioteca zip ({detail})",
        "ele contém {detail} ao mesmo tempo como arquivo e como pasta",
        "o arquivo contém este pacote duas vezes; a cópia em {detail} é a que foi usada",
        "não é possível bloquear a pasta do jogo contra uma segunda importação ({detail}): nada foi alterado",
        "não foi possível gravá-lo na pasta do jogo, e devolver o pacote anterior falhou: {detail} pode estar "
        "danificado; a cópia de segurança dele está em {kept}",
        "não foi possível gravá-lo na pasta do jogo, e retirá-lo de novo falhou: {detail} pode ter ficado pela "
        "metade",
        "este mundo é da edição Java; converta-o para esta edição primeiro",
        "o mundo está compactado dentro da pasta dele ({detail}): compacte o conteúdo do mundo, não a pasta",
        "não há level.dat na raiz do arquivo: não é um mundo completo",
        "o level.dat dele não pode ser lido ({detail})",
        "o level.dat dele é um ponteiro do Git LFS, não os dados do mundo: baixe os arquivos reais do mundo",
        "o jogo abre os arquivos pela extensão: renomeie-o de .zip para {detail}",
        "este arquivo contém um pacote, não um mundo: renomeie-o para terminar em {detail}",
        "este arquivo está incompleto: o download parou antes do fim. Baixe-o de novo na página do autor",
        "o app não conseguiu ler a própria cópia do arquivo ({detail}); o arquivo em si pode estar bom: tente de "
        "novo",
        "o jogo está aberto ({detail}) e mantém seus arquivos abertos: feche o jogo e toque em Instale de novo",
        "precisa de {size} no disco da pasta do jogo e há {detail} livres: libere espaço e toque em Instale de novo",
        "não é um pacote nem um mundo de verdade: {detail}",
        "a pasta do jogo contém {detail}, que não pode ser lido: pode ser este mesmo pacote, por isso nenhuma segunda "
        "cópia foi posta ao lado: torne essa pasta legível de novo ou tire-a da pasta do jogo, e importe o arquivo de "
        "novo",
    },
    {
        "",
        "o diretório dele não pode ser lido",
        "as entradas dele não batem com o diretório",
        "uma entrada falha na soma de verificação",
        "uma entrada está compactada de um jeito que não pode ser lido",
        "uma entrada está criptografada",
        "ele termina cedo demais",
        "os dados compactados de uma entrada estão quebrados",
        "ele não pode ser lido até o fim",
        "o nome ou o tamanho de uma entrada não pode ser lido",
        "ele tem mais de {size}",
        "ele está aninhado demais",
        "não é um JSON válido no byte {count}",
        "não é um objeto JSON",
        "ele é menor que o cabeçalho",
        "ele não tem dados do nível",
        "ele é menor do que o cabeçalho diz",
        "ele é grande demais",
        "ele se aninha demais no byte {count}",
        "ele tem valores demais",
        "ele termina cedo no byte {count}",
        "ele tem uma etiqueta desconhecida no byte {count}",
        "ele não começa com um composto",
        "nenhum",
        "um nome vazio",
        "um caminho absoluto",
        "uma letra de unidade",
        "um caractere de controle",
        "um passo para fora da pasta (..)",
        "uma parte vazia ou «.»",
        "não foi possível criar a pasta {path}",
        "não foi possível gravar {path}",
        "não foi possível sincronizar {path}",
        "não foi possível renomear {path}",
        "{path} não é uma pasta",
        "o nome de pasta {path} não pode ser usado",
        "{path} não pode ser substituído",
        "{path} foi preparado duas vezes",
        "{path} já está ocupado",
        "uma pasta fora da pasta do jogo",
        "a pasta do jogo não pode ser criada",
        "{path} não está instalada",
        "falta em {path} uma função que este app usa",
        "a leitura falhou",
        "uma entrada não tem os bytes que seu diretório declara",
        "{path}: seus tamanhos comprimido e real diferem, o que uma entrada sem compressão não pode",
        "suas entradas se sobrepõem, então os mesmos bytes seriam descompactados muitas vezes",
        "{path} descompacta para {count} vezes seu tamanho comprimido, mais do que um ZIP consegue",
    },
    {
        "erro do sistema {code}",
        "não há espaço livre no disco",
        "a cota do disco acabou",
        "permissão negada",
        "o disco é somente leitura",
        "o disco informa um erro de entrada/saída",
        "há arquivos abertos demais",
        "um nome é longo demais",
        "não está lá",
        "já está lá",
        "há um arquivo ou um link onde deveria haver uma pasta",
    },
    "{kind} “{name}” {version}: importado para {folder}",                  // imported
    "{kind} “{name}”: atualizado de {previous} para {version}",            // replaced
    "{kind} “{name}” {version}: já está no jogo",                          // already
    "“{name}” não foi importado: {reason}",                                // refused
    "{where} não foi importado: {reason}",                                 // refusedUnnamed
    "precisa do pacote {uuid} {version}: instale-o também",                // need
    "precisa do pacote {uuid}: instale-o também",                          // needUnversioned
    "Importado para o jogo",                                               // headImported
    "Já está no jogo",                                                     // headAlready
    "Importado; precisa de outro pacote",                                  // headNeeds
    "Importado em parte",                                                  // headPartly
    "Não importado",                                                       // headRefused
    "mundo “{name}” importado para {folder}",                              // worldImported
    "um mundo importado para {folder}",                                    // worldImportedUnnamed
    "o mundo “{name}” não foi importado: {reason}",                        // worldRefused
    "o mundo {where} não foi importado: {reason}",                         // worldRefusedUnnamed
    "traz o {kind} “{name}” {version} (ele fica dentro do mundo)",         // worldCarries
    "usa o {kind} “{name}” {version}, que o jogo já tem",                  // worldUsesInGame
    "usa o {kind} “{name}” {version}, que este arquivo adiciona ao jogo",  // worldUsesFromFile
    "usa o {kind} {uuid} {version}, que ele não traz: instale-o também",   // worldUses
    "precisa do Minecraft {version} ou mais recente",                      // worldNeedsVersion
    "precisa do Minecraft {version} ou mais recente, e este jogo é mais antigo: atualize o jogo primeiro",  // worldNeedsUpdate
    "jogado pela última vez no Minecraft {version}",                                                // worldLastPlayed
    "não guarda terreno (não há pasta db): o jogo cria terreno novo a partir da semente do mundo",  // worldNoTerrain
    "foi criado no Minecraft Education",                                                            // worldEducation
    "o arquivo contém {plural:mais # mundo|mais # mundos}: o jogo importa um mundo por arquivo",    // worldsLeft
    "Mundo importado",                                                                              // headWorld
    "Aparece no jogo depois que o jogo for aberto de novo.",                                        // afterRestart
};

}  // namespace

// Hands out a reference to the one constant table instead of a copy. The table is constexpr at
// namespace scope, so it exists before any code runs and stays valid until the program ends;
// callers may keep the reference and need not free anything. The table itself has internal
// linkage, which makes this function the way in from other source files.
const Words& wordsPt() {
    return kWords;
}

}  // namespace packs
