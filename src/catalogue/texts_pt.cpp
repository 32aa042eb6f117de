// Portuguese (Brazil).
#include "catalogue/texts.h"

namespace texts {

namespace {

constexpr TextEntry kTexts[] = {
    {"splash.subtitle", "Add-ons e skins para o seu mundo"},
    {"splash2.subtitle", "Pacotes grátis em troca de um vídeo curto"},
    {"loading", "Carregando..."},

    {"menu.addons", "Add-ons"},
    {"menu.bonus", "Pacote bônus"},
    {"menu.skins", "Skins"},
    {"menu.backgrounds", "Fundos"},
    {"menu.gallery", "Galeria"},
    {"menu.rate", "Avalie-nos"},
    {"menu.policy", "Política de privacidade"},
    {"menu.share", "Compartilhar"},
    {"menu.more", "Mais apps"},
    {"ok", "OK"},
    {"cancel", "Cancelar"},
    {"menu.openpack", "Abrir um arquivo de pacote"},
    {"menu.exit", "Sair"},
    {"back", "Voltar"},

    {"catalogue.title", "Escolha um add-on"},
    {"entry.download", "Baixar"},
    {"entry.install", "Instalar"},
    {"entry.howto", "Como instalar"},
    {"entry.back", "Voltar aos add-ons"},
    {"entry.about", "Sobre este add-on"},
    {"entry.choose", "Escolha um add-on da lista para ler sobre ele."},
    {"entry.download.locked", "Desbloquear e baixar"},
    {"entry.download.done", "Baixado"},
    {"entry.install.locked", "Instalar (bloqueado)"},
    {"entry.install.again", "Já no jogo: instalar de novo"},
    {"bonus.about",
     "Um pacote extra para os seus mundos, grátis com um vídeo curto. Baixe uma vez e depois toque em Instalar "
     "para abri-lo no Minecraft."},
    {"bonus.name", "O pacote bônus"},

    {"reward.file.title", "Desbloqueie este add-on"},
    {"reward.file.text",
     "Assista a um vídeo curto e o add-on é seu: ele é baixado na hora e fica desbloqueado para sempre."},
    {"reward.file.finish.text",
     "Este add-on ainda está bloqueado. Assista a um vídeo curto para desbloqueá-lo e toque em Instalar de novo."},
    {"reward.bonus.title", "Desbloqueie o pacote bônus"},
    {"reward.bonus.text",
     "Assista a um vídeo curto e o pacote bônus é seu: ele é baixado na hora e fica desbloqueado para sempre."},
    {"reward.bonus.finish.text",
     "O pacote bônus ainda está bloqueado. Assista a um vídeo curto para desbloqueá-lo e toque em Instalar de "
     "novo."},
    {"reward.finish.title", "Desbloqueie para instalar"},
    {"reward.watch", "Assistir a um vídeo"},
    {"reward.skin.title", "Desbloqueie esta skin"},
    {"reward.skin.text", "Assista a um vídeo curto e a skin é salva na sua galeria, no álbum \"Skins for Minecraft\"."},
    {"reward.skin.watch", "Assistir ao vídeo"},
    {"not.now", "Agora não"},

    {"toast.addon", "Desbloqueado! Toque em Instalar para colocá-lo no Minecraft."},
    {"toast.bonus", "Pacote bônus desbloqueado! Toque em Instalar para colocá-lo no Minecraft."},
    {"toast.skin", "Skin desbloqueada! Salvando na sua galeria."},
    {"toast.downloaded", "Já foi baixado: toque em Instalar"},
    {"notice.link", "Não foi possível abrir o link: nenhum navegador foi encontrado neste aparelho."},
    {"share.copied", "Link copiado:\n{0}\nCole onde quiser compartilhar."},
    {"chooser.missing", "O seletor de arquivos não está instalado: arraste um arquivo de pacote para a janela."},
    {"chooser.failed", "Não foi possível abrir o seletor de arquivos: arraste um arquivo de pacote para a janela."},

    {"skins.hint", "Escolha uma skin para vê-la de perto"},
    {"skin.1", "Explorador"},
    {"skin.2", "Cavaleiro"},
    {"skin.3", "Mineiro"},
    {"skin.4", "Mago"},
    {"skin.5", "Robô"},
    {"skin.6", "Pirata"},
    {"skin.7", "Pântano"},
    {"skin.8", "Ninja"},
    {"skin.9", "Astronauta"},
    // The skin pack and the gift skin.
    {"skin.view.front", "De frente"},
    {"skin.view.back", "De costas"},
    {"entry.preview1", "{0}, primeira prévia"},
    {"entry.preview2", "{0}, segunda prévia"},
    {"entry.icon", "{0}, ícone"},
    {"skinpack.name", "Skins da Brevox"},
    {"skinpack.send", "Enviar minhas skins para o jogo"},
    {"skinpack.sent.title", "Pacote de skins enviado"},
    {"skinpack.sent.text", "O jogo vai abrir o pacote com as suas skins."},
    {"skinpack.sending", "Enviando suas skins para o jogo..."},
    {"skinpack.failed.title", "Pacote de skins não enviado"},
    {"skinpack.failed.text", "Não foi possível criar o pacote de skins ou entregá-lo ao jogo. Tente de novo."},
    {"skin.gift", "Presente: a skin {0} foi salva na sua galeria"},
    {"skin.title", "Sua skin"},
    {"skin.hint", "Assista a um vídeo curto para salvar esta skin na sua galeria e depois use-a no jogo."},
    {"skin.save", "Salvar na galeria"},
    {"skin.saved", "Salva no álbum Skins for Minecraft"},

    {"backgrounds.day", "Dia"},
    {"backgrounds.cave", "Caverna"},
    {"backgrounds.night", "Noite"},
    {"gallery.caption", "Arraste para cima e para baixo para explorar"},

    {"policy.title", "Política de Privacidade"},
    {"rate.question", "O que você acha do app? Toque em uma estrela para avaliar."},
    {"rate.star1", "1 estrela"},
    {"rate.star2", "2 estrelas"},
    {"rate.star3", "3 estrelas"},
    {"rate.star4", "4 estrelas"},
    {"rate.star5", "5 estrelas"},
    {"rate.thanks", "Obrigado!"},
    {"rate.store", "Avaliar na loja"},
    {"rate.heading", "Está gostando do app?"},
    {"rate.text", "Avalie-nos na loja: isso ajuda muito!"},
    {"rate.later", "Talvez depois"},
    {"rate.close", "Fechar"},
    {"rate.addon.question", "Está gostando do add-on?"},
    {"rate.addon.ask", "Toque em uma estrela para nos avaliar: assim podemos fazer mais pacotes grátis."},
    {"rate.addon.store", "Avaliar na loja"},

    {"install.button", "Instale"},
    {"install.title", "Como instalar"},
    {"install.start", "Começar"},
    {"install.steps.addon",
     "1. Baixar: assista a um vídeo curto para desbloqueá-lo.\n2. Instalar: o Minecraft abre e o importa.\n3. "
     "No jogo, ative-o nos pacotes de comportamento e de recursos de um mundo."},
    {"install.steps.bonus",
     "1. Baixar: assista a um vídeo curto para desbloqueá-lo.\n2. Instalar: o Minecraft abre e o importa.\n3. "
     "No jogo, ative-o nos pacotes de recursos de um mundo."},
    {"install.end",
     "Toque em Começar e espere a barra encher. Então o botão vai mostrar Instale: toque nele para ver o "
     "que fazer em seguida."},
    {"setup.title", "Configuração do jogo"},
    {"setup.hint",
     "Veja a situação de cada um dos seus pacotes: bloqueado, baixado ou já no Minecraft. Toque em Começar "
     "e, quando a barra encher, toque em Ver meus pacotes para ver a lista."},
    {"setup.check", "Verificar o jogo"},
    {"setup.button", "Ver meus pacotes"},
    {"setup.game.change", "Usar o próximo jogo encontrado"},

    {"stage.locked.line", "{0} ainda está bloqueado."},
    {"stage.locked.title", "Ainda não instalado"},
    {"stage.locked.text",
     "{0} ainda está bloqueado. Abra a página dele, toque em Baixar e assista a um vídeo curto; depois toque em "
     "Instalar."},
    {"stage.locked.short", "bloqueado"},
    {"stage.missing.line", "{0} está desbloqueado, mas o arquivo ainda não está no app."},
    {"stage.missing.title", "Ainda não instalado"},
    {"stage.missing.text",
     "{0} está desbloqueado, mas o arquivo ainda não está no app. Abra a página dele e toque em Baixar; depois "
     "em Instalar."},
    {"stage.missing.short", "desbloqueado, não baixado"},
    {"stage.ready.line", "{0} está baixado e pronto para instalar."},
    {"stage.ready.title", "Pronto para instalar"},
    {"stage.ready.text", "{0} está baixado. Abra a página dele e toque em Instalar: o Minecraft abre e o importa."},
    {"stage.ready.short", "baixado, ainda não instalado"},
    {"stage.handed.line", "{0} foi enviado ao Minecraft."},
    {"stage.handed.title", "Enviado ao Minecraft"},
    {"stage.handed.text", "{0} foi enviado ao Minecraft. Abra o jogo para que ele importe o pacote."},
    {"stage.handed.short", "enviado ao Minecraft"},
    {"stage.importing.line", "O Minecraft está importando {0}."},
    {"stage.importing.title", "Importando..."},
    {"stage.importing.text", "O Minecraft está importando {0}. Volte daqui a pouco."},
    {"stage.importing.short", "sendo importado"},
    {"stage.ingame.line", "{0} já está no jogo."},
    {"stage.ingame.title", "Instalado!"},
    {"stage.ingame.text", "{0} já está no jogo."},
    {"stage.ingame.short", "no jogo"},
    {"stage.refused.line", "Não foi possível importar {0}."},
    {"stage.refused.title", "Não instalado"},
    {"stage.refused.text", "Não foi possível importar {0}."},
    {"stage.refused.short", "não importado"},
    {"stage.refused.next", "Verifique se o Minecraft está atualizado e toque em Instalar de novo na página do pacote."},
    {"next.addon",
     "Agora: abra o Minecraft, crie ou edite um mundo e, nas configurações do mundo, ative o pacote em "
     "Pacotes de comportamento e Pacotes de recursos."},
    {"next.behavior",
     "Agora: abra o Minecraft, crie ou edite um mundo e, nas configurações do mundo, ative o pacote em "
     "Pacotes de comportamento."},
    {"next.resource",
     "Agora: abra o Minecraft, crie ou edite um mundo e, nas configurações do mundo, ative o pacote em "
     "Pacotes de recursos."},
    {"next.skins",
     "Agora: abra o Minecraft, toque em Provador na tela inicial, abra as skins clássicas e escolha uma "
     "skin de {0}."},
    {"next.world", "Agora: abra o Minecraft e toque em Jogar: o mundo fica na sua lista de mundos."},
    {"next.template",
     "Agora: abra o Minecraft, toque em Jogar e depois em Criar novo: o modelo fica entre os seus modelos "
     "de mundo."},
    {"next.any",
     "Agora: abra o Minecraft, crie ou edite um mundo e ative o pacote nas configurações do mundo (Pacotes "
     "de comportamento ou de recursos); as skins são escolhidas no Provador."},
    {"turnon.addon", "Depois crie ou edite um mundo e ative-o nos pacotes de comportamento e de recursos."},
    {"turnon.bonus", "Depois crie ou edite um mundo e ative-o nos pacotes de recursos."},
    {"list.line", "{0}: {1}"},
    {"list.allset.title", "Tudo pronto!"},
    {"list.title", "Seus pacotes"},
    {"list.allset.text", "Abra o Minecraft, escolha um mundo com os pacotes ativados e divirta-se."},
    {"list.next", "Abra a página de um pacote para desbloquear, baixar ou instalar."},
    // Back buttons that lead elsewhere than home.
    {"skin.page.back", "Voltar às skins"},
    {"install.page.back", "Voltar ao add-on"},
    // The skins a user has, shown and kept.
    {"skins.unlocked", "Desbloqueada"},
    {"skin.hint.unlocked", "Esta skin é sua: salve-a na galeria quando quiser, sem assistir a vídeo."},
    {"skins.send.hint",
     "Desbloqueie uma skin e aqui aparecerá um botão para enviar todas as suas skins ao jogo em um só pacote."},

    // A pack file of the user's, on its panel: {0} is the file's name as the user knows it, {1} a size.
    {"incoming.cannotopen", "Não é possível abrir o arquivo"},
    {"incoming.notpack",
     "“{0}” não é um arquivo de pacote: o Brevox abre arquivos .mcpack, .mcaddon, .mctemplate e .mcworld."},
    {"incoming.unreadable", "Não é possível ler “{0}”."},
    {"incoming.toolarge", "“{0}” tem mais de {1}, mais do que o jogo aceita para um pacote."},
    {"incoming.notstored", "Não foi possível copiar “{0}” para o armazenamento do app: talvez falte espaço."},
    {"incoming.checking.title", "Verificando o pacote"},
    {"incoming.checking.text", "Verificando “{0}” como o jogo faria..."},
    {"incoming.handed.title", "Enviado ao jogo"},
    {"incoming.handed.text", "“{0}” foi enviado ao Minecraft, que vai importá-lo."},
    {"incoming.nothanded", "Não foi possível enviar “{0}” ao jogo."},
    {"outcome.importing", "Importando para o jogo…"},
    {"outcome.game.into", "Jogo: {0}, pasta {1}"},
    {"outcome.game.none",
     "O jogo não foi encontrado neste computador: os pacotes vão para a pasta do próprio app {0}. Abra o jogo uma vez "
     "e abra o app de novo, ou inicie o app com --game-dir e a pasta games/com.mojang do jogo."},
    {"outcome.game.running", "O jogo está aberto: pacotes e mundos novos aparecem depois que ele for aberto de novo."},
    {"outcome.importing.progress", "{0} de {1}"},
    // What the game made of a file is worded by the outcome words (platform/outcome_text_*.cpp).
    {"outcome.world.noname", "Um mundo"},
};

}  // namespace

std::span<const TextEntry> portuguese() {
    return kTexts;
}

}  // namespace texts
