-- The cameras of one site, in the order they were registered: what the
-- camera window builds each stream address from, the camera's name and mode.
--@Cod int
SELECT Utilizator, parola, AdresaIP, port, sirconectare, NumeCamera, Mod FROM ipCAM WHERE Cod = @Cod;
