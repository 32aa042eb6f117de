// Portuguese.
#include "words.h"

namespace packs {

const Words& wordsPt() {
    static const Words w{
        {"pacote de comportamento", "pacote de recursos", "pacote de skins", "modelo de mundo"},
        {
            "",
            "esse arquivo não existe",
            "não é um arquivo",
            "o arquivo não está no armazenamento do app",
            "o jogo abre apenas arquivos .mcpack, .mcaddon, .mctemplate e .mcworld",
            "o arquivo tem mais de {size}",
            "este arquivo não é um pacote: pacotes são arquivos ZIP e este não é",
            "é um arquivo {detail}, não um ZIP: pacotes são arquivos ZIP",
            "este é um pacote da Java Edition; ele não funciona neste jogo",
            "este arquivo não é um pacote (é um ZIP de um mundo: abra-o como arquivo .mcworld)",
            "este arquivo não é um pacote (é um ZIP de imagens)",
            "este arquivo não é um pacote (é um ZIP de {count} arquivos, nenhum deles um manifest.json)",
            "o pacote está compactado dentro de uma segunda pasta: compacte o conteúdo dela",
            "ele contém um nome de arquivo que sai da sua pasta ({detail})",
            "ele contém o arquivo {detail} duas vezes",
            "ele contém mais de {count} arquivos",
            "descompactado, ele tem mais de {size}",
            "ele tem arquivos compactados uns dentro dos outros a mais de {count} níveis",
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
            "a pasta do jogo contém {detail}, que não pode ser lido: pode ser este mesmo pacote, por isso nenhuma "
            "segunda cópia foi posta ao lado",
        },
        "{kind} “{name}” {version}: importado para {folder}",
        "{kind} “{name}”: atualizado de {previous} para {version}",
        "{kind} “{name}” {version}: já está no jogo",
        "“{name}” não foi importado: {reason}",
        "{where} não foi importado: {reason}",
        "precisa do pacote {uuid} {version}: instale-o também",
        "precisa do pacote {uuid}: instale-o também",
        "Importado para o jogo",
        "Já está no jogo",
        "Importado; precisa de outro pacote",
        "Importado em parte",
        "Não importado",
        "mundo “{name}” importado para {folder}",
        "um mundo importado para {folder}",
        "o mundo “{name}” não foi importado: {reason}",
        "o mundo {where} não foi importado: {reason}",
        "traz o {kind} “{name}” {version} (ele fica dentro do mundo)",
        "usa o {kind} “{name}” {version}, que o jogo já tem",
        "usa o {kind} {uuid} {version}, que ele não traz: instale-o também",
        "precisa do Minecraft {version} ou mais recente: atualize o jogo primeiro",
        "jogado pela última vez no Minecraft {version}",
        "não guarda terreno (não há pasta db): o jogo cria terreno novo a partir da semente do mundo",
        "foi criado no Minecraft Education",
        "o arquivo contém mais {count} mundos: o jogo importa um mundo por arquivo",
        "Mundo importado",
    };
    return w;
}

}  // namespace packs
