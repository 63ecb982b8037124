-- The associations' outstanding balance, heat energy and penalties, over
-- every row of SoldAsoc; no row at all when SoldAsoc is empty.
SELECT SUM(Energie) AS SoldEnergie, SUM(Penalizari) AS SoldPenalizari
FROM SoldAsoc
HAVING COUNT(*) > 0;
